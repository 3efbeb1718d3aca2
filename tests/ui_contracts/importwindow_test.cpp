// "Import contracte" driven offscreen through its object names: a workbook saved by a spreadsheet
// program previewed with the guessed columns, a column changed in its list, "Importa" writing
// the accepted contracts after the save, the refused rows saved as a workbook, a bad file told.
// The window is rendered as PNG into a temporary folder (and into TERRAGEST_RENDER_DIR when set).
#include "testkit/programfolder.h"
#include "testkit/render.h"

#include "contracts/importcolumns.h"
#include "platform/scriptedinteraction.h"
#include "sql/database.h"
#include "store/settings.h"
#include "ui/contracts/timportcontracte.h"
#include "xls/workbook.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class ImportWindowTest : public QObject {
    Q_OBJECT

    testkit::ProgramFolder install{testkit::Layout().withTables().homeInside()};
    store::Environment& env = install.env;
    platform::ScriptedInteraction ui;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<store::Settings> settings;
    const QString fixture =
        QStringLiteral(TEST_SOURCE_DIR "/../contracts_import/fixtures/contracte.xls");

    void render(QWidget* w, const QString& name) { testkit::render(*w, name); }

    static QStringList column(QTableView* grid, int c) {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, c).data().toString();
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(install.dir.isValid());
        db = std::make_unique<store::Database>(env.dataFolder);
        settings = std::make_unique<store::Settings>(env);
    }

    void previewsChangesImportsAndSavesTheRefused() {
        int saves = 0;
        ui::TImportContracte window(*db, *settings, env, ui, [&] {
            ++saves;
            return install.path(u"InainteDeImport_test.tgs"_s);
        });
        window.today = [] { return QDate(2025, 6, 15); };
        QVERIFY(window.openFile(fixture));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* grid = window.findChild<QTableView*>(u"PreviewGrid"_s);
        QCOMPARE(column(grid, 1), (QStringList{u"se importa"_s, u"se importa"_s, u"se importa"_s}));
        QCOMPARE(column(grid, 0), (QStringList{u"2"_s, u"3"_s, u"4"_s}));
        // Dates show as the import reads them, whichever form the file gave.
        QCOMPARE(column(grid, 4), (QStringList{u"01.02.2024"_s, u"01.02.2024"_s, u"01.03.2024"_s}));
        QCOMPARE(column(grid, 5), (QStringList{u"01.02.2030"_s, u"01.02.2030"_s, u"01.03.2029"_s}));
        // The guessed columns show in their lists.
        QCOMPARE(window.findChild<QComboBox*>(u"Col_NUME1"_s)->currentText(), u"Nume și prenume"_s);
        QCOMPARE(window.findChild<QComboBox*>(u"Col_SUPRAF"_s)->currentText(), u"Suprafața (ha)"_s);
        QCOMPARE(window.findChild<QComboBox*>(u"Col_BLOCF"_s)->currentText(),
                 u"- nu se importa -"_s);
        auto* summary = window.findChild<QLabel*>(u"RezumatL"_s);
        QCOMPARE(summary->text(), u"Randuri: 3   de importat: 3 (2 contracte)   refuzate: 0"_s);
        render(&window, u"import-preview"_s);

        // The surfaces taken from the parcel column: 7 and 8 ha, the third row 9.
        auto* surface = window.findChild<QComboBox*>(u"Col_SUPRAF"_s);
        surface->setCurrentIndex(surface->findText(u"Parcela"_s));
        QCOMPARE(window.mapping().value(u"SUPRAF"_s), 7);
        QCOMPARE(column(grid, 1), (QStringList{u"se importa"_s, u"se importa"_s, u"se importa"_s}));
        // No surface column: every parcel row is refused with the parcel editor's reason.
        surface->setCurrentIndex(0);
        QCOMPARE(column(grid, 1), (QStringList{u"refuzat"_s, u"refuzat"_s, u"refuzat"_s}));
        QCOMPARE(column(grid, 2).last(), u"Mai trebuie o valoare aici!"_s);
        QVERIFY(!window.findChild<QPushButton*>(u"ImportaB"_s)->isEnabled());
        render(&window, u"import-refused"_s);
        surface->setCurrentIndex(surface->findText(u"Suprafața (ha)"_s));

        ui.answers.enqueue(platform::Answer::Da); // the question before the import
        window.findChild<QPushButton*>(u"ImportaB"_s)->click();
        QCOMPARE(saves, 1);
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM Contract"_s).toLongLong(), 2);
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM Parcele"_s).toLongLong(), 3);
        QCOMPARE(db->scalar(u"SELECT SUPRAFT FROM Contract WHERE NRCON = 12"_s).toDouble(), 3.75);
        QCOMPARE(ui.messages.last().kind, platform::MessageKind::Information);
        QVERIFY(ui.lastText().startsWith(u"Contracte importate: 2\nParcele importate: 3"_s));
        QVERIFY(ui.lastText().contains(u"InainteDeImport_test.tgs"_s));
        QCOMPARE(column(grid, 1).first(), u"importat"_s);
        QVERIFY(!window.findChild<QPushButton*>(u"ImportaB"_s)->isEnabled());

        // Again: every row refused as a duplicate; the refused rows go to a workbook.
        QVERIFY(window.openFile(fixture));
        QCOMPARE(column(grid, 2).first(), u"Mai exista un contract activ cu acelasi numar!"_s);
        const QString refused = install.path(u"refuzate.xls"_s);
        ui.pickedFiles.enqueue(refused);
        window.findChild<QPushButton*>(u"SalvRefB"_s)->click();
        const auto book = xls::Workbook::open(refused.toStdString());
        const xls::Sheet& sheet = book->sheet(1);
        QCOMPARE(sheet.cell(1, 2).toText(), std::string("Motivul refuzului"));
        QCOMPARE(sheet.cell(1, 6).toText(), std::string("Nume și prenume"));
        QCOMPARE(sheet.cell(2, 1).number, 2.0);
        QCOMPARE(sheet.cell(2, 2).toText(),
                 std::string("Mai exista un contract activ cu acelasi numar!"));
        QCOMPARE(sheet.cell(4, 6).toText(), std::string("Ionescu Ana"));
        // Read back by the import itself: the same three rows, fixable and importable again.
        const contracts::ImportTable again = contracts::readImportFile(refused);
        QCOMPARE(again.rowCount(), 3);
    }

    void aBadFileIsToldAndNothingShows() {
        ui::TImportContracte window(*db, *settings, env, ui, [] { return QString(); });
        const QString empty = install.path(u"gol.csv"_s);
        QFile f(empty);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(!window.openFile(empty));
        QCOMPARE(ui.messages.last().heading, u"Import contracte"_s);
        QVERIFY(ui.lastText().contains(u"este gol"_s));
        QCOMPARE(window.findChild<QTableView*>(u"PreviewGrid"_s)->model()->rowCount(), 0);
    }
};

QTEST_MAIN(ImportWindowTest)
#include "importwindow_test.moc"
