// "Fisa arendator" of the register window: enabled only once wired and with a current contract,
// and made for the lessor (by code) of the contract the list shows as current.
#include "registerinstall.h"
#include "registerwindowset.h"
#include "testkit/programfolder.h"

#include "platform/scriptedinteraction.h"
#include "reports/lessorstatement.h"
#include "reports/texportxlsmodel.h"
#include "store/schema.h"
#include "xls/workbook.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// A click goes from the button through the window's onLessorStatement callback to the report,
// which is saved as a workbook and read back. The test compares its contents with the register's
// current contract.
class StatementButtonTest : public QObject, RegisterInstall {
    Q_OBJECT

private Q_SLOTS:
    void makesTheStatementOfTheCurrentLessor() {
        db = std::make_unique<store::Database>(env.dataFolder);
        settings = std::make_unique<store::Settings>(env);
        // One date serves both the contracts and the statement, so a run across midnight stays
        // consistent.
        const QDate today = QDate::currentDate();
        const QStringList codes{u"1600504221013"_s, u"1710203222024"_s};
        // Lessors alternate and the dates rise by a day, so neighbouring rows of the list belong
        // to different lessors, each with two contracts.
        for (int i = 0; i < 4; ++i)
            db->execute(u"INSERT INTO Contract (IDCON, NRCON, DATACON, EXPIRA, NUME1, CNP1, NUME2) "
                        "VALUES (?, ?, ?, ?, ?, ?, 'AGRO SRL')"_s,
                        {i + 1, 10 + i, today.addYears(-1).addDays(i), today.addYears(2),
                         i % 2 ? u"IONESCU ANA"_s : u"POPESCU ION"_s, codes[i % 2]});
        RegisterWindowSet set(*db, env, *settings, admin, ui);
        TEvidente& window = set.window;
        window.ShowRegister();
        auto* button = window.findChild<QPushButton*>(u"FisaArendB"_s);
        QVERIFY(button);
        QCOMPARE(button->text(), u"Fisa arendator"_s);
        QVERIFY(!button->isEnabled()); // not wired

        QStringList made;
        // The lessor's code is read at the time of the click, not when the callback is set, so it
        // follows the selected row.
        window.onLessorStatement = [&] {
            reports::TExportXLSModel engine(ui, env.programFolder);
            reports::FisaArendator(engine, *db, env, u"CIUREA"_s,
                                   set.reg.contract(store::schema::f::CNP1).toString(), today);
            // The count of files made so far gives each click its own name: fisa0.xls, then
            // fisa1.xls.
            const QString out = install.path(u"fisa%1.xls"_s.arg(made.size()));
            engine.saveAs(out);
            made << out;
        };
        // Setting the callback alone does not refresh the button; showing the register again does.
        window.ShowRegister();
        QVERIFY(button->isEnabled());
        auto* grid = window.findChild<QTableView*>(u"SMDBGrid3"_s);
        // Two neighbouring rows, so the second statement must be for the other lessor.
        for (const int row : {1, 2}) {
            grid->setCurrentIndex(grid->model()->index(row, 0));
            const QString code = set.reg.contract(store::schema::f::CNP1).toString();
            button->click();
            QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.lastText())); // the guard showed nothing
            const auto book = xls::Workbook::open(made.last().toStdString());
            QCOMPARE(QString::fromStdString(book->sheet(1).cell(5, 3).toText()), code);
            // Two contracts of each lessor: two rows and the total below them.
            QCOMPARE(QString::fromStdString(book->sheet(1).cell(12, 7).toText()), u"TOTAL"_s);
        }
        // Each click called the callback exactly once.
        QCOMPARE(made.size(), 2);
    }
};

QTEST_MAIN(StatementButtonTest)
#include "statementbutton_test.moc"
