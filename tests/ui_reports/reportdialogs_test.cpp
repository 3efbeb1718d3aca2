// The dialogs of the lists and authority reports driven offscreen through their object names:
// the parcel panel following the kind, the lists on their first item, the choices they hand on,
// the agency dialog's number check and remembered details, the year list. With
// TERRAGEST_RENDER_DIR set, the dialogs are also rendered there as PNG files.
#include "platform/scriptedinteraction.h"
#include "reports/filteredlist.h"
#include "sql/database.h"
#include "store/adminsettings.h"
#include "store/settings.h"
#include "testkit/programfolder.h"
#include "testkit/render.h"
#include "ui/reports/reportwindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

// The slots run in the order they are declared and share one database, one settings store and one
// set of dialogs. What a slot leaves behind, such as a changed setting or an opened document in
// ui, is still there for the slots after it, so moving a slot or adding one in the middle can
// change what later ones see.
class ReportDialogsTest : public QObject {
    Q_OBJECT

    // Work files are looked for among the program folder's files, so temporary files go there too.
    testkit::ProgramFolder folder{testkit::Layout().withTables().tempInProgramFolder()};
    // A reference into folder, which therefore has to be declared first and live longer.
    store::Environment& env = folder.env;
    store::AdminSettings admin;
    platform::ScriptedInteraction ui;
    // Built in initTestCase, in dependency order. Members are destroyed in reverse, so windows,
    // which is handed the database and the settings by reference, goes before both of them.
    std::unique_ptr<store::Database> db;
    std::unique_ptr<store::Settings> settings;
    std::unique_ptr<ui::ReportWindows> windows;

    void render(QWidget* w, const QString& name) { testkit::render(*w, name); }
    // Runs `step` once the dialog about to open is shown; a dialog the step left open (a failed
    // check returns early) is closed, so a failure never hangs the test.
    void whenShown(std::function<void()> step) {
        // The zero timer fires only once an event loop runs, which is the one the modal dialog
        // starts. So whenShown has to be called before the blocking call that opens the dialog.
        // The step is moved into the timer's closure because whenShown returns before it runs;
        // locals the step captures by reference stay alive because the caller is still waiting
        // inside that blocking call.
        QTimer::singleShot(0, this, [step = std::move(step)] {
            step();
            if (QWidget* open = QApplication::activeModalWidget())
                open->close();
        });
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<store::Database>(env.dataFolder);
        const QDate day(2024, 5, 1);
        // Contracts 1 to 3 get the numbers 10, 20 and 30; the first two share the NUME2 value AGRO
        // SRL and the third has ALT SRL. Their parcels get TARLANR 12 - i, so 11, 10 and 9: the
        // insertion order is the reverse of the numeric one, which lets a test tell sorted values
        // from merely copied ones.
        for (int i = 1; i <= 3; ++i) {
            db->execute(u"INSERT INTO Contract (IDCON, TIPCON, NRCON, DATACON, DATAINREG, EXPIRA, "
                        "NUME1, NUME2, VALOARE, TIPPLATA) VALUES (?, 'ARENDA', ?, ?, ?, ?, ?, ?, "
                        "500, 'LEI')"_s,
                        {i, 10 * i, day, day, day.addYears(i), u"ARENDATOR %1"_s.arg(i),
                         i == 3 ? u"ALT SRL"_s : u"AGRO SRL"_s});
            db->execute(u"INSERT INTO Parcele (IDCON, IDPARC, TARLANR, SUPRAF, CATEG, APARCNR) "
                        "VALUES (?, ?, ?, 1.5, 'Teren arabil', ?)"_s,
                        {i, i, QString::number(12 - i), i});
        }
        admin.commune = u"LUNCA"_s;
        settings = std::make_unique<store::Settings>(env);
        windows = std::make_unique<ui::ReportWindows>(*db, env, *settings, admin, ui);
        // A fixed date in place of the clock, so that a run does not depend on the day it is made.
        windows->today = [] { return QDate(2024, 6, 1); };
    }

    void filterDialog_parcelPanelFollowsTheKindAndListsStartIndifferent() {
        TFiltrare& d = windows->filterDialog();
        // The counter belongs to the shared ui and keeps growing, so its increase is compared and
        // not its value.
        const int steps = ui.progressSteps;
        d.fillLists(*db);
        QCOMPARE(ui.progressSteps - steps, 8);
        QCOMPARE(ui.progressDepth, 0);
        // A child widget counts as visible only while its window is shown. Without this call the
        // panel would be reported hidden whatever the kind, and the first check below would prove
        // nothing.
        d.show();
        auto* baza = d.findChild<QComboBox*>(u"Baza"_s);
        auto* panel = d.findChild<QFrame*>(u"SuprPan"_s);
        QVERIFY(baza && panel);
        QVERIFY(!panel->isVisible());
        baza->setCurrentIndex(1);
        QVERIFY(panel->isVisible());
        render(&d, u"tfiltrare"_s);
        for (const reports::FilterCondition& c : reports::filterConditions()) {
            // A range condition has no list to inspect: its indifferent member names a radio
            // button, which must be the checked one. For the other conditions control names a
            // combo box, whose first item must be the indifferent text.
            if (c.test == reports::FilterTest::Range) {
                QVERIFY2(d.findChild<QRadioButton*>(QString(c.indifferent))->isChecked(),
                         c.indifferent.data());
                continue;
            }
            auto* list = d.findChild<QComboBox*>(QString(c.control));
            QVERIFY2(list, c.control.data());
            QCOMPARE(list->currentIndex(), 0);
            QCOMPARE(list->currentText(), reports::indifferentItem(c));
        }
        // Item 0 is the indifferent entry, so item 1 is the lowest value. Getting 9 shows a
        // numeric order; sorted as text, 10 and 11 would come before it.
        QCOMPARE(d.findChild<QComboBox*>(u"TarlaNr"_s)->itemText(1), u"9"_s);
        baza->setCurrentIndex(0);
        QVERIFY(!panel->isVisible());
        d.hide();
    }

    void filterDialog_handsOnTheChosenConditions() {
        TFiltrare& d = windows->filterDialog();
        d.fillLists(*db);
        d.findChild<QComboBox*>(u"Nume2"_s)->setCurrentText(u"AGRO SRL"_s);
        d.findChild<QRadioButton*>(u"Interval1"_s)->setChecked(true);
        d.findChild<QLineEdit*>(u"NrCon0"_s)->setText(u"10"_s);
        d.findChild<QLineEdit*>(u"NrCon1"_s)->setText(u"20"_s);
        // Value 11 belongs to contract 10 alone, so if this choice were applied the result below
        // would shrink from two rows to one.
        d.findChild<QComboBox*>(u"TarlaNr"_s)->setCurrentText(u"11"_s); // ignored for contracts
        const reports::FilterChoices c = d.choices();
        // The statement is run against the real tables instead of comparing its text. Contracts 10
        // and 20 satisfy both the name and the range, while 30 fails both, and finding 20 in row 1
        // also fixes the order of the rows.
        const auto s = reports::buildFilterStatement(c);
        const store::ResultSet rows = db->query(s.sql, s.values);
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.value(1, u"NRCON"_s).toInt(), 20);

        d.CreazaRaport(1);
        // value(0) gives an empty string when nothing was opened, so that case fails the
        // comparison instead of reading past the end.
        QCOMPARE(ui.openedDocuments.value(0), env.programFolder + u"/Rap0.xls"_s);
        d.findChild<QRadioButton*>(u"Indif1"_s)->setChecked(true);
    }

    void agencyDialog_checksTheRangeAndRemembersTheDetails() {
        // Stored before the dialog opens, because the check box is expected to be ticked from it.
        settings->WriteSetting(u"CONST"_s, u"DETCONAPIA"_s, u"DA"_s);
        TSelArendas& d = windows->agencyDialog();
        bool stayedOpen = false;
        whenShown([&] {
            QVERIFY(d.findChild<QCheckBox*>(u"DetCon"_s)->isChecked());
            QCOMPARE(d.findChild<QComboBox*>(u"Nume2"_s)->itemText(0), u"* indiferent *"_s);
            render(&d, u"tselarendas"_s);
            d.findChild<QCheckBox*>(u"DoarNrCon"_s)->setChecked(true);
            // The range 30 to 20 is reversed, so the first click must be refused with the dialog
            // still open. The leading zero is gone afterwards, which shows that the field is
            // rewritten even when the check fails.
            d.findChild<QLineEdit*>(u"NrCon0"_s)->setText(u"030"_s);
            d.findChild<QLineEdit*>(u"NrCon1"_s)->setText(u"20"_s);
            d.findChild<QPushButton*>(u"MemoBut"_s)->click();
            // Kept in a local and verified after Execute, since a failing check in here leaves
            // only the lambda. If the step stops early, the flag stays false and the test still
            // fails.
            stayedOpen = d.isVisible();
            QCOMPARE(ui.lastText(), u"Intervalul ales pentru numar de contract este incorect!"_s);
            QCOMPARE(d.findChild<QLineEdit*>(u"NrCon0"_s)->text(), u"30"_s);
            // Equal ends, 30 to 30, are a valid range of one number, so the second click closes
            // the dialog.
            d.findChild<QLineEdit*>(u"NrCon1"_s)->setText(u"30"_s);
            d.findChild<QCheckBox*>(u"DetCon"_s)->setChecked(false);
            d.findChild<QPushButton*>(u"MemoBut"_s)->click();
        });
        QVERIFY(d.Execute(*db, *settings));
        QVERIFY(stayedOpen);
        // The box was unticked before the accepted click, so DA has turned into NU.
        QCOMPARE(settings->ReadSetting(u"CONST"_s, u"DETCONAPIA"_s), u"NU"_s);
        const reports::ApiaChoices c = d.choices();
        QVERIFY(c.numbersOnly && c.from == 30 && c.to == 30 && !c.details);
        QVERIFY(c.lessee.isEmpty());

        whenShown([&] { QTest::keyClick(&d, Qt::Key_Escape); });
        QVERIFY(!d.Execute(*db, *settings));
    }

    void yearDialog_offersThisYearAndTheTwoBefore() {
        TSelAn2& d = windows->yearDialog();
        whenShown([&] {
            auto* anul = d.findChild<QComboBox*>(u"Anul"_s);
            QCOMPARE(anul->count(), 3);
            // Counting down from the date handed to Execute, the items are 2024, 2023 and 2022;
            // choosing index 1 therefore makes year() return 2023.
            QCOMPARE(anul->itemText(2), u"2022"_s);
            render(&d, u"tselan2"_s);
            anul->setCurrentIndex(1);
            d.findChild<QPushButton*>(u"MemoBut"_s)->click();
        });
        QVERIFY(d.Execute(u"Raport Statistica"_s, QDate(2024, 3, 1)));
        QCOMPARE(d.year(), 2023);
    }

    void menuHandlers_makeTheAgencyTableAndTheReturn() {
        // Earlier slots have already opened documents through the same ui, so the number is taken
        // here and two more are expected.
        const int opened = int(ui.openedDocuments.size());
        whenShown([&] { windows->agencyDialog().findChild<QPushButton*>(u"MemoBut"_s)->click(); });
        windows->RapAPIA();
        whenShown([&] { windows->yearDialog().findChild<QPushButton*>(u"MemoBut"_s)->click(); });
        windows->StatisticaRaport1Click();
        QCOMPARE(ui.openedDocuments.size(), opened + 2);
        QVERIFY(ui.openedDocuments.last().endsWith(u".xlsx"_s));
        // Only the results stay in the program folder: no model copy, no work table.
        const QStringList work =
            QDir(env.programFolder).entryList({u"Apia*"_s, u"Statis*"_s}, QDir::Files);
        // The folder was set up to hold the temporary files too, so a work file left behind would
        // appear in this listing.
        QCOMPARE(work, QStringList());
    }
};

QTEST_MAIN(ReportDialogsTest)
#include "reportdialogs_test.moc"
