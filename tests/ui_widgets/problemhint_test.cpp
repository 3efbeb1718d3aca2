// The problem balloon: its title, text, width, where its tail points and how long it stays.
#include "testkit/shortproblemhints.h"
#include "ui/widgets/balloonhint.h"
#include "ui/widgets/problemhint.h"

#include <QImage>
#include <QLineEdit>
#include <QPixmap>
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

    // The window has the balloon's shape itself: where no compositor blends a translucent
    // window, nothing outside the balloon may be part of it (it would show black).
    void drawsItsOwnShapeWithoutACompositor() {
        ui::BalloonHint hint(QPixmap(), u"Problema !"_s, u"Mai trebuie o valoare aici!"_s, 300);
        QVERIFY(!hint.testAttribute(Qt::WA_TranslucentBackground));
        const QRegion shape = hint.mask();
        QVERIFY(!shape.isEmpty());
        const int w = hint.width(), h = hint.height();
        struct Case {
            QPoint at;
            bool inside;
        };
        for (const Case& c : {Case{{w / 2, h / 2}, true},                      // the body
                              Case{{ui::BalloonHint::TipOffset + 4, 4}, true}, // the tail
                              Case{{0, 0}, false},                             // beside the tail
                              Case{{w - 1, 2}, false},                         // above the body
                              Case{{0, h - 1}, false},                         // a rounded corner
                              Case{{w - 1, h - 1}, false}})
            QVERIFY2(shape.contains(c.at) == c.inside,
                     qPrintable(u"%1,%2"_s.arg(c.at.x()).arg(c.at.y())));
        // Every pixel of the shape is painted opaque (no see-through pixel left to a compositor).
        QImage picture(hint.size(), QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        // render() draws the masked part from its top-left corner on: put it back in place.
        hint.render(&picture, shape.boundingRect().topLeft());
        for (const QRect& r : shape)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    QVERIFY2(qAlpha(picture.pixel(x, y)) == 255,
                             qPrintable(u"%1,%2"_s.arg(x).arg(y)));
        if (!qEnvironmentVariableIsEmpty("TERRAGEST_RENDER_DIR"))
            picture.save(qEnvironmentVariable("TERRAGEST_RENDER_DIR") + u"/balloon.png"_s);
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
