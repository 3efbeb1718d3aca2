// The problem balloon: its title, text, width, where its tail points and how long it stays.
#include "testkit/shortproblemhints.h"
#include "ui/widgets/balloonhint.h"
#include "ui/widgets/problemhint.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

class ProblemHintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pointsAtTheControlForFiveSeconds() {
        QWidget window;
        window.resize(300, 200);
        auto* field = new QLineEdit(&window);
        field->move(40, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        ui::ShowProblemHint(QStringLiteral("Nu ati scris nicio parola!"), field);
        auto* hint = qobject_cast<ui::BalloonHint*>(ui::currentProblemHint());
        QVERIFY(hint);
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->title(), QStringLiteral("Problema !"));
        QCOMPARE(hint->text(), QStringLiteral("Nu ati scris nicio parola!"));
        QCOMPARE(hint->width(), 300);
        QCOMPARE(hint->pos() + QPoint(ui::BalloonHint::TipOffset, 0),
                 field->mapToGlobal(QPoint(10, 10)));

        auto* timer = hint->findChild<QTimer*>(u"HintTimer"_s);
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 5000);
    }

    void goesAwayByItselfWhenItsTimeIsUp() {
        QLineEdit field;
        field.show();
        {
            const testkit::ShortProblemHints quick(30);
            ui::ShowProblemHint(QStringLiteral("Nu ati scris nicio parola!"), &field);
        }
        QVERIFY(ui::currentProblemHint());
        QTRY_VERIFY_WITH_TIMEOUT(!ui::currentProblemHint(), 2000);
    }

    void aNewHintReplacesTheShownOne() {
        QLineEdit field;
        field.show();
        ui::ShowProblemHint(QStringLiteral("unu"), &field);
        QPointer<QWidget> first = ui::currentProblemHint();
        ui::ShowProblemHint(QStringLiteral("doi"), &field);
        QTRY_VERIFY(!first);
        auto* second = qobject_cast<ui::BalloonHint*>(ui::currentProblemHint());
        QVERIFY(second);
        QCOMPARE(second->text(), QStringLiteral("doi"));
    }
};

QTEST_MAIN(ProblemHintTest)
#include "problemhint_test.moc"
