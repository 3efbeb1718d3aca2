// The handler guard and the application's last net: no exception reaches the event loop, and
// each one is shown as the error kind of the message box.
#include "dbf/error.h"
#include "platform/scriptedinteraction.h"
#include "reports/reporterror.h"
#include "sql/dberror.h"
#include "ui/app/application.h"
#include "ui/widgets/guard.h"

#include <QTest>

#include <stdexcept>

namespace {

using namespace Qt::Literals::StringLiterals;

// Tries two layers of exception handling: ui::guarded called directly with a lambda, and
// ui::Application delivering a posted event. Both report through a platform::ScriptedInteraction,
// whose list of messages the tests read back. Thrower supplies the failure for the second layer:
// it throws on QEvent::User and leaves other events to QObject. The second layer works only
// because main builds a ui::Application as the application object.
class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(e);
    }
};

} // namespace

class GuardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void escapingErrorsBecomeErrorMessages_data() {
        QTest::addColumn<int>("which");
        // The text the user must see. In the dbf row it differs from what is thrown: the English
        // reason is replaced by a Romanian sentence that keeps the file name.
        QTest::addColumn<QString>("text");
        QTest::newRow("std::exception") << 0 << u"disc plin"_s;
        QTest::newRow("store::DbError") << 1 << u"Tabela Contract lipseste"_s;
        QTest::newRow("dbf::DbError names the file, in Romanian")
            << 2 << u"Fisierul LOG.DBF: antetul tabelei este deteriorat."_s;
        QTest::newRow("reports::ReportError") << 3 << u"Modelul Plati.xls nu poate fi citit"_s;
        QTest::newRow("anything else") << 4 << u"Eroare necunoscuta."_s;
    }
    void escapingErrorsBecomeErrorMessages() {
        QFETCH(int, which);
        QFETCH(QString, text);
        platform::ScriptedInteraction ui;
        bool after = false;
        // The result tells the caller whether the handler ran to its end; false means an exception
        // was caught on the way.
        const bool finished = ui::guarded(ui, [&] {
            switch (which) {
            case 0:
                throw std::runtime_error("disc plin");
            case 1:
                throw store::DbError(QStringLiteral("Tabela Contract lipseste"));
            case 2:
                throw dbf::DbError("LOG.DBF", "damaged header: no field descriptors");
            case 3:
                throw reports::ReportError(u"Modelul Plati.xls nu poate fi citit"_s);
            default:
                // An int has no what() to show, so the fixed text of the last row is expected.
                throw 42;
            }
            after = true;
        });
        QVERIFY(!finished);
        QVERIFY(!after);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].text, text);
        QCOMPARE(ui.messages[0].kind, platform::MessageKind::Error);
        QCOMPARE(ui.messages[0].buttons, platform::Button::Ok);
    }

    void aHandlerThatSucceedsShowsNothing() {
        platform::ScriptedInteraction ui;
        int runs = 0;
        QVERIFY(ui::guarded(ui, [&] { ++runs; }));
        QCOMPARE(runs, 1);
        QVERIFY(ui.messages.isEmpty());
    }

    void notifyCatchesWhatEscapesAnEventHandler() {
        auto* app = qobject_cast<ui::Application*>(qApp);
        QVERIFY(app);
        platform::ScriptedInteraction ui;
        app->setInteraction(&ui);
        Thrower thrower;
        // Posting, unlike calling event() directly, makes the throw happen while the application
        // dispatches the event. The queue owns the heap-allocated event.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(app->escapedErrors(), 1);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].text, QStringLiteral("handler failed"));
        QCOMPARE(ui.messages[0].kind, platform::MessageKind::Error);
        // The application outlives this test but ui does not, so the pointer is taken back first.
        app->setInteraction(nullptr);
    }
};

int main(int argc, char** argv) {
    ui::Application app(argc, argv);
    GuardTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "guard_test.moc"
