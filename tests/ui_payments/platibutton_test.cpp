// The register's "Plati" button in the wired program: it opens the payments window of the
// selected contract with its heading and balance, and the register keeps that contract current
// while the window is open and after it closes.
#include "platform/scriptedinteraction.h"
#include "sql/database.h"
#include "testkit/programfolder.h"
#include "ui/app/programwindows.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// Runs the program's real windows on two contracts, each with its own amount due. Every window
// blocks its caller, so the steps are nested like the windows: one timer works in the main window
// and opens the register, and a second one, started there, works in the payments window. What they
// read is kept in local strings and compared after showMainWindow() returns.
class PlatiButtonTest : public QObject {
    Q_OBJECT

    static QWidget* topLevel(const QString& name) {
        // Only visible windows count, so one that was built but not yet opened, or is already
        // closed, gives null.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }

private Q_SLOTS:
    void platiOpensThePaymentsOfTheSelectedContract() {
        testkit::ProgramFolder install(testkit::Layout().withTables().homeInside());
        store::Environment& env = install.env;
        {
            // The inner scope closes this database before the program windows open the same
            // folder.
            store::Database db(env.dataFolder);
            // Dates are counted from today, so both contracts are in force whenever the test runs.
            const QDate today = QDate::currentDate();
            db.execute(
                u"INSERT INTO Contract (IDCON, TIPCON, NRCON, NRCPER, DATACON, EXPIRA, "
                "NUME1, NUME2) VALUES (1, 'ARENDA', 11, '', ?, ?, 'IONESCU ANA', 'AGRO'), "
                "(2, 'ARENDA', 12, '', ?, ?, 'POPESCU ION', 'AGRO')"_s,
                {today.addYears(-2), today.addYears(3), today.addYears(-1), today.addYears(3)});
            // The two balances differ: showing the payments of contract 1 by mistake would give
            // 700.00 instead of 1880.00.
            db.execute(u"INSERT INTO Plati2 (IDCON, IDPLATA, DOCJUS, DATAP, DEPLATA, PLATA) "
                       "VALUES (2, 1, 'Contract 12', '2024-10-01', 1880, 0), "
                       "(1, 2, 'Contract 11', '2024-10-01', 700, 0)"_s);
        }
        platform::ScriptedInteraction ui;
        ui::ProgramWindows windows(env, ui);
        windows.loadAdministration();

        QString heading, rest, lessorWhileOpen, lessorAfter;
        QTimer::singleShot(0, [&] {
            QWidget* main = topLevel(u"Form3"_s);
            QVERIFY(main);
            main->findChild<QToolButton*>(u"MButAdm"_s)->click();
            // Answers are queued before the click or close that may ask the question, because the
            // question is answered during that call.
            ui.answers.enqueue(platform::Answer::Nu);
            main->findChild<QToolButton*>(u"MBut1"_s)->click();
            QWidget* reg = topLevel(u"TEvidente"_s);
            QVERIFY(reg);
            auto* grid = reg->findChild<QTableView*>(u"SMDBGrid3"_s);
            // Reads column 7, the lessor's name, from the row that is current at the moment of the
            // call; it is used both while the payments window is open and after it closes.
            const auto lessor = [grid] {
                return grid->model()
                    ->data(grid->model()->index(grid->currentIndex().row(), 7))
                    .toString();
            };
            // Has to be set before the click on the next control, which does not return until the
            // payments window closes.
            QTimer::singleShot(0, [&] {
                QWidget* payments = topLevel(u"TPlatiF"_s);
                QVERIFY(payments);
                heading = payments->findChild<QLabel*>(u"DetaliiL"_s)->text();
                rest = payments->findChild<QLabel*>(u"Rest"_s)->text();
                lessorWhileOpen = lessor();
                QTest::keyClick(payments, Qt::Key_Escape);
            });
            reg->findChild<QPushButton*>(u"PlatiB"_s)->click();
            // No row is selected anywhere in this test: contract 2 must be current from the
            // opening of the register and remain so.
            lessorAfter = lessor();
            reg->close();
            ui.answers.enqueue(platform::Answer::Nu);
            main->close();
        });
        // A way out after ten seconds: if a check in the steps above fails and leaves its lambda,
        // closing every window lets showMainWindow() return.
        QTimer::singleShot(10000, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                w->close();
        });
        windows.showMainWindow(u"Terragest"_s, u"Lucru local."_s);

        // The contract has no NRCPER, so the heading goes straight from the number to the date.
        QCOMPARE(heading, u"POPESCU ION: Contract 12/%1"_s.arg(
                              QDate::currentDate().addYears(-1).toString(u"dd.MM.yyyy"_s)));
        QCOMPARE(rest, u"1880.00"_s);
        QCOMPARE(lessorWhileOpen, u"POPESCU ION"_s);
        QCOMPARE(lessorAfter, u"POPESCU ION"_s);
    }
};

QTEST_MAIN(PlatiButtonTest)
#include "platibutton_test.moc"
