// The register windows driven offscreen through their object names: typing in the search fields,
// the enabled states, the editors' hints and the surfaces list totals. With TERRAGEST_RENDER_DIR
// set, the windows are also rendered there as PNG files.
#include "registerinstall.h"
#include "registerwindowset.h"
#include "testkit/programfolder.h"
#include "testkit/render.h"

#include "contracts/contractchecks.h"
#include "contracts/parcelchecks.h"
#include "contracts/surfaceslist.h"
#include "datagen/generator.h"
#include "platform/scriptedinteraction.h"
#include "sql/database.h"
#include "store/schema.h"
#include "ui/contracts/taddcon.h"
#include "ui/contracts/taddparc.h"
#include "ui/contracts/tevidente.h"
#include "ui/contracts/tlistasuprafete.h"
#include "ui/widgets/comboboxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// A record of `layout` with a value of its own in every field but `skipped`: numbers 1, 2, ...,
// dates a day apart, short texts "V1", "V2", ...; the list fields take the values in `items`.
contracts::FieldValues distinctRecord(const std::vector<dbf::FieldDescriptor>& layout,
                                      const QStringList& skipped, const QVariantMap& items) {
    contracts::FieldValues v;
    int i = 0;
    for (const dbf::FieldDescriptor& d : layout) {
        const QString name = QString::fromStdString(d.name);
        // The count goes up before the skip test, so a value follows the field's place in the
        // layout: the fourth field gets 4 even when the third is skipped. No two generated numbers
        // or dates repeat, so an editor that swaps two fields fails the comparison.
        ++i;
        if (skipped.contains(name))
            continue;
        // A value in `items` wins over the field's type, because a list field can only give back
        // an entry its list holds.
        if (items.contains(name))
            v.insert(name, items.value(name));
        else if (d.type == dbf::FieldType::Date)
            v.insert(name, QDate(2020, 1, 1).addDays(i));
        else if (d.type == dbf::FieldType::Numeric)
            v.insert(name, double(i));
        else
            v.insert(name, u"V%1"_s.arg(i));
    }
    return v;
}

// What an editor hands back for a loaded record: numbers as the text they show.
contracts::FieldValues asTyped(contracts::FieldValues v) {
    // The record is taken by value, so the caller's copy keeps its doubles. A loaded 3.0 becomes
    // "3"; dates and texts are left as they are.
    for (QVariant& value : v)
        if (value.typeId() == QMetaType::Double)
            value = QString::number(value.toDouble());
    return v;
}

} // namespace

// The slots share one installation, database and scripted user, and run in the order they are
// declared. Their expected counts come from the eight contracts of seed(), so a slot that deletes
// or adds contracts opens a database over a folder of its own. QObject has to stay the first base
// for moc; the fixture's members are reached directly through the second one.
class RegisterWindowTest : public QObject, RegisterInstall {
    Q_OBJECT

    void render(QWidget* w, const QString& name) { testkit::render(*w, name); }

    // Writes eight contracts with one parcel each. The totals checked in searchAndStates and
    // surfacesListTotals are worked out from these formulas, so a change here changes them too.
    void seed() {
        const QStringList lessors{u"POPESCU ION"_s,  u"POPA MARIA"_s,   u"IONESCU VASILE"_s,
                                  u"APOPEI DAN"_s,   u"ZAMFIR ELENA"_s, u"STOICA GHEORGHE"_s,
                                  u"MUNTEANU ANA"_s, u"RUSU PETRU"_s};
        const QDate today = QDate::currentDate();
        for (int i = 0; i < lessors.size(); ++i) {
            // NRCON runs 10, 11, 12, 10, ... and repeats, so only IDCON tells the contracts apart.
            // DATACON moves one day per row, which makes the last row the latest contract. The row
            // with i == 3 expired yesterday and the others run three more years, which leaves
            // seven of eight active on whatever day the test runs.
            db->execute(u"INSERT INTO Contract (IDCON, TIPCON, NRCON, NRCPER, DATACON, EXPIRA, "
                        "NUME1, CNP1, NUME2, SUPRAFT, VALOARE, TIPPLATA, NRINREG, DATAINREG, "
                        "MAMA, ADRESA1, LOC1, JUD1) VALUES (?, 'ARENDA', ?, ?, ?, ?, ?, "
                        "'1800101226701', 'AGRO VEST SRL', ?, 600, 'KG/HA', ?, ?, 'ANA', "
                        "'STR. MARE 3', 'CIUREA', 'IASI')"_s,
                        {i + 1, 10 + i % 3, i % 2 ? u"A"_s : QString(),
                         today.addYears(-2).addDays(i),
                         i == 3 ? today.addDays(-1) : today.addYears(3), lessors[i], 1.5 + i,
                         100 + i, today.addYears(-2)});
            // Each parcel hangs on its contract by IDCON. TARLANR alternates between 20 and 21,
            // PARCNR runs from 7 to 14 and the surface from 1.5 to 8.5, so a parcel number picks
            // out one known surface.
            db->execute(u"INSERT INTO Parcele (IDCON, IDPARC, TARLADEN, TARLANR, PARCNR, PARCDET, "
                        "SUPRAF, SUPU, CATEG, BLOCF) VALUES (?, ?, 'LA VIE', ?, ?, '', ?, ?, "
                        "'Teren arabil', 1201)"_s,
                        {i + 1, i + 1, QString::number(20 + i % 2), 7 + i, 1.5 + i, 1.5 + i});
        }
    }

private Q_SLOTS:
    // Qt Test runs this once before the other slots and skips them if a check here fails, so they
    // can use `db` and `settings` without testing for null.
    void initTestCase() {
        QVERIFY(install.dir.isValid());
        db = std::make_unique<store::Database>(env.dataFolder);
        settings = std::make_unique<store::Settings>(env);
        seed();
    }

    void searchAndStates() {
        RegisterWindowSet set(*db, env, *settings, admin, ui);
        // The names bind by position to the members of RegisterWindowSet, so they must follow its
        // declaration order. The reference means the windows are used in place, not copied.
        auto& [reg, contractChecks, parcelChecks, addCon, addParc, window] = set;
        window.ShowRegister();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* total = window.findChild<QLabel*>(u"TotalC"_s);
        QCOMPARE(total->text(), u"7"_s); // one contract expired yesterday
        auto* grid = window.findChild<QTableView*>(u"SMDBGrid3"_s);
        QCOMPARE(grid->currentIndex().row(), 6); // the latest contract is current

        auto* nume1 = window.findChild<QComboBox*>(u"Nume1F"_s);
        // Keys are sent one by one, as a user types, so both the change to capitals and the
        // filtering on each edit are exercised. Two active lessors start with POP; the one with
        // POP inside the name has the expired contract and is not listed anyway.
        QTest::keyClicks(nume1->lineEdit(), u"pop"_s);
        QCOMPARE(nume1->currentText(), u"POP"_s);
        QCOMPARE(total->text(), u"2"_s);
        render(&window, u"register"_s);

        auto* doar = window.findChild<QCheckBox*>(u"DoarActive"_s);
        // The search is emptied first, so that unchecking the box counts all eight contracts and
        // not just the matches for POP.
        nume1->setEditText(QString());
        doar->setChecked(false);
        QCOMPARE(total->text(), u"8"_s);
        doar->setChecked(true);

        auto* modify = window.findChild<QPushButton*>(u"ModiConB"_s);
        QVERIFY(modify->isEnabled());
        QVERIFY(!window.findChild<QPushButton*>(u"PlatiB"_s)->isEnabled()); // not wired here
        QVERIFY(window.findChild<QPushButton*>(u"DelSupB"_s)->isEnabled());

        // The flag is changed after the windows were built; the second ShowRegister has to pick it
        // up and disable every button that would change data.
        env.readOnly = true;
        window.ShowRegister();
        for (const char* name : {"Button1", "ModiConB", "DelConB", "CopyCon", "AddSupB", "ModiSupB",
                                 "DelSupB", "EditAt", "DelAt"})
            QVERIFY2(!window.findChild<QPushButton*>(QLatin1String(name))->isEnabled(), name);
        // The environment is shared with the slots that follow, and they expect a writable
        // installation.
        env.readOnly = false;
    }

    void contractEditorPointsAtTheFirstProblem() {
        contracts::ContractChecks checks(*db, *settings, ui);
        TAddCon dialog(checks, *db, admin, ui);
        dialog.setTypes({u"ARENDA"_s});
        // Hints pile up in the shared scripted user, so earlier ones are dropped before counting.
        ui.hints.clear();
        // The timer is set before EditContract because that call returns only once the dialog is
        // closed. The lambda then runs inside it: the click on a new, unfilled contract leaves a
        // hint instead of saving, and reject() closes the dialog so that the test can go on.
        QTimer::singleShot(0, &dialog, [&] {
            render(&dialog, u"contract-editor"_s);
            dialog.findChild<QPushButton*>(u"MemoBut"_s)->click();
            dialog.reject();
        });
        QVERIFY(!dialog.EditContract(store::schema::NewRecordId));
        QCOMPARE(ui.hints.size(), 1);
        QCOMPARE(ui.hints[0].text, u"Numar de contract incorect!"_s);
        QCOMPARE(ui.hints[0].controlName, u"NrCon"_s);
    }

    // Every field an editor loads comes back from it unchanged and from its own widget.
    void contractEditorGivesBackEveryFieldItLoads() {
        contracts::ContractChecks checks(*db, *settings, ui);
        TAddCon dialog(checks, *db, admin, ui);
        dialog.setTypes({u"ARENDA"_s, u"CONCESIUNE"_s});
        dialog.ClearContractFields();
        // The three skipped fields are not among those the editor returns. The contract type is
        // the second of the two offered, so an editor that just stayed on the first entry would be
        // caught.
        const contracts::FieldValues loaded = distinctRecord(
            store::schema::contractFields(), {u"IDCON"_s, u"SUPRAFT"_s, u"FISIER"_s},
            {{u"TIPCON"_s, u"CONCESIUNE"_s}, {u"JUD1"_s, u"IASI"_s}, {u"TIPPLATA"_s, u"EURO"_s}});
        dialog.load(loaded);
        // The whole records are compared, so a field that is missing or added fails as well as one
        // with a changed value.
        QCOMPARE(dialog.values(), asTyped(loaded));
    }

    void parcelEditorGivesBackEveryFieldItLoads() {
        contracts::ParcelChecks checks(*db, ui);
        TAddParc dialog(checks, *db, ui);
        dialog.ClearParcelFields();
        // The entry is added by hand so that the list holds the value loaded below.
        dialog.findChild<QComboBox*>(u"ACultNr"_s)->addItem(u"7A"_s);
        const contracts::FieldValues loaded = distinctRecord(
            store::schema::parceleFields(), {u"IDCON"_s, u"IDPARC"_s},
            {{u"CATEG"_s, contracts::ParcelChecks::categories().at(2)}, {u"ACULTNR"_s, u"7A"_s}});
        dialog.load(loaded);
        QCOMPARE(dialog.values(), asTyped(loaded));
    }

    void parcelEditorCopiesTheSurface() {
        contracts::ParcelChecks checks(*db, ui);
        TAddParc dialog(checks, *db, ui);
        dialog.ClearParcelFields();
        dialog.setHeader({u"12/A"_s, u"01.02.2024"_s, u"POPESCU ION"_s, u"AGRO VEST SRL"_s});
        auto* supraf = dialog.findChild<QLineEdit*>(u"Supraf"_s);
        auto* supu = dialog.findChild<QLineEdit*>(u"Supu"_s);
        // setText emits textChanged but not textEdited, so the copy has to work for a value set by
        // code as well as for a typed one.
        supraf->setText(u"2.5"_s);
        QCOMPARE(supu->text(), u"2.5"_s);
        // The second surface can then differ: its own edit is kept and not overwritten by the
        // first.
        supu->setText(u"2"_s);
        QCOMPARE(supu->text(), u"2"_s);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        render(&dialog, u"parcel-editor"_s);
        dialog.hide();
    }

    // A 250-character lessee neither squeezes the codes nor pushes an editor off a 1280x800
    // screen.
    void longValuesKeepTheEditorsOnScreen() {
        // The phrase has 20 characters, so 13 copies give 260 and the cut leaves 250. The cut
        // falls after a whole word, so the value has no trailing blank to lose.
        const QString lessee = QString(u"SOCIETATEA AGRICOLA "_s).repeated(13).left(250);
        contracts::ContractChecks contractChecks(*db, *settings, ui);
        TAddCon addCon(contractChecks, *db, admin, ui);
        addCon.setTypes({u"ARENDA"_s});
        addCon.ClearContractFields();
        addCon.findChild<QComboBox*>(u"Nume2"_s)->addItem(lessee);
        addCon.load({{u"NUME2"_s, lessee}, {u"CNP2"_s, u"1800101226701"_s}, {u"ACTP"_s, lessee}});
        contracts::ParcelChecks parcelChecks(*db, ui);
        TAddParc addParc(parcelChecks, *db, ui);
        addParc.ClearParcelFields();
        addParc.setHeader({u"12/A"_s, u"01.02.2024"_s, lessee, lessee});
        // The casts give the braced list a single element type, which the two dialog classes would
        // not have by themselves.
        for (QDialog* dialog : {static_cast<QDialog*>(&addCon), static_cast<QDialog*>(&addParc)}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            // The size is read only once the window is exposed, when the layout has taken the long
            // texts into account.
            const QSize size = dialog->size();
            QVERIFY2(size.width() <= 1280 && size.height() <= 800,
                     qPrintable(dialog->objectName() + u" is "_s + QString::number(size.width()) +
                                u"x"_s + QString::number(size.height())));
            render(dialog, dialog->objectName() + u"-long"_s);
            dialog->hide();
        }
        // Hidden widgets keep the geometry of their last showing, so the widths can still be
        // measured after the loop. Each code field must be at least as wide as a 13-digit code in
        // its own font.
        for (const char* code : {"CNP1", "CNP2"}) {
            auto* edit = addCon.findChild<QLineEdit*>(QLatin1String(code));
            QVERIFY2(edit->width() >= edit->fontMetrics().horizontalAdvance(u"1800101226701"_s),
                     code);
        }
    }

    // A full commune, for looking at: a few hundred generated contracts.
    void renderGeneratedCommune() {
        if (qEnvironmentVariableIsEmpty("TERRAGEST_RENDER_DIR"))
            QSKIP("set TERRAGEST_RENDER_DIR to render the register on generated data");
        // Declared first, so it is destroyed last, after the database and the windows that use its
        // folder.
        const testkit::ProgramFolder commune;
        // The copy redirects only the data folders; the shared environment stays as it was for the
        // other slots, and the settings are still those of the installation.
        store::Environment big = env; // this program over the commune's data folder
        big.dataFolder = big.localDataFolder = commune.env.dataFolder;
        datagen::Options options;
        options.contracts = 300;
        datagen::generate(big.dataFolder, options);
        store::Database bigDb(big.dataFolder);
        RegisterWindowSet set(bigDb, big, *settings, admin, ui);
        auto& [reg, contractChecks, parcelChecks, addCon, addParc, window] = set;
        window.ShowRegister();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        render(&window, u"register-generated"_s);
        // The editor is filled straight from the register's current contract and shown without
        // EditContract, so nothing waits for a user.
        addCon.ClearContractFields();
        addCon.load(reg.currentContractValues());
        addCon.show();
        QVERIFY(QTest::qWaitForWindowExposed(&addCon));
        render(&addCon, u"contract-editor-generated"_s);
        addCon.hide();
        addParc.ClearParcelFields();
        addParc.setHeader(reg.parcelHeader());
        addParc.load(reg.currentParcelValues());
        addParc.show();
        QVERIFY(QTest::qWaitForWindowExposed(&addParc));
        render(&addParc, u"parcel-editor-generated"_s);
        addParc.hide();
        contracts::SurfacesList list(bigDb, big, ui);
        TListaSuprafete surfaces(list, addParc, ui);
        surfaces.ListaSupClick();
        QVERIFY(QTest::qWaitForWindowExposed(&surfaces));
        render(&surfaces, u"surfaces-generated"_s);
    }

    // After a delete from a filtered list the search is emptied and the list grows; the contract
    // made current is still scrolled into view, though the list was scrolled to its bottom while
    // it was short.
    void deleteFromFilteredListKeepsTheCurrentRowInView() {
        const testkit::ProgramFolder other{testkit::Layout().withTables()};
        // Again a copy, so that the delete below touches only this folder and the seeded contracts
        // keep their count.
        store::Environment e = env; // this program over the other data folder
        e.dataFolder = e.localDataFolder = other.env.dataFolder;
        store::Database many(e.dataFolder);
        const QDate from(2024, 1, 1), to = QDate::currentDate().addYears(5);
        // Numbers are padded to two digits: rows 0 to 39 are IONESCU 00 to 39, rows 40 to 79 are
        // POPA 40 to 79. The search text "IONESCU 1" therefore matches 10 to 19, ten contracts,
        // and not 01.
        for (int i = 0; i < 80; ++i) // lessors "POP.." after every other contract, by date
            many.execute(u"INSERT INTO Contract (IDCON, TIPCON, NRCON, DATACON, EXPIRA, NUME1, "
                         "NUME2, TIPPLATA) VALUES (?, 'ARENDA', ?, ?, ?, ?, 'AGRO SRL', 'LEI')"_s,
                         {i + 1, i + 1, from.addDays(i), to,
                          (i >= 40 ? u"POPA %1"_s : u"IONESCU %1"_s).arg(i, 2, 10, QChar(u'0'))});
        RegisterWindowSet set(many, e, *settings, admin, ui);
        auto& [reg, contractChecks, parcelChecks, addCon, addParc, window] = set;
        window.ShowRegister();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* grid = window.findChild<QTableView*>(u"SMDBGrid3"_s);
        // Filtered to the first few of the lessors, so that the short list still scrolls.
        QTest::keyClicks(window.findChild<QComboBox*>(u"Nume1F"_s)->lineEdit(), u"IONESCU 1"_s);
        QCOMPARE(window.findChild<QLabel*>(u"TotalC"_s)->text(), u"10"_s);
        QCoreApplication::processEvents();
        // A precondition of the scenario: if the ten rows fitted the grid, scrolling to the bottom
        // would move nothing and the test would prove nothing.
        QVERIFY(grid->verticalScrollBar()->maximum() > 0);
        // Row 9 of the filtered list is the contract numbered 19, the last match.
        grid->setCurrentIndex(grid->model()->index(9, 0));
        grid->scrollToBottom();
        QCoreApplication::processEvents();
        // The answer is queued before the click, because the delete asks for confirmation while
        // click() is still running.
        ui.answers.enqueue(platform::Answer::Da);
        window.findChild<QPushButton*>(u"DelConB"_s)->click();
        QCOMPARE(window.findChild<QLabel*>(u"TotalC"_s)->text(), u"79"_s); // search emptied
        // The contract before the deleted one becomes current. It was row 8 of the filtered list
        // and is row 18 of the full one, so the old scroll position does not fit it.
        QCOMPARE(reg.contract(u"NUME1"_s).toString(), u"IONESCU 18"_s);
        // Pending layout and scroll events are handled before the row's position is measured.
        QCoreApplication::processEvents();
        // visualRect is in viewport coordinates, so it is compared with the viewport's rectangle
        // and not with the grid's. The cell must lie wholly inside.
        const QRect current = grid->visualRect(grid->currentIndex());
        QVERIFY2(grid->viewport()->rect().contains(current),
                 qPrintable(u"current row at y %1, viewport %2 high"_s.arg(current.y())
                                .arg(grid->viewport()->height())));
    }

    void fillComboDistinct_skipsEmptyValuesAndSelectsTheFirstItem() {
        QTemporaryDir dir;
        store::Database small(dir.path());
        small.execute(u"CREATE TABLE T (NUME CHAR(20))"_s);
        for (const QString& n : {u"ZETA"_s, QString(), u"ALFA"_s, u"ZETA"_s})
            small.execute(u"INSERT INTO T VALUES (?)"_s, {n});
        QComboBox combo;
        combo.addItem(u" * indiferent *"_s);
        ui::FillComboDistinct(&combo, small, u"T"_s, {}, u"NUME"_s);
        // Four rows give two new entries: the empty name is left out and the repeated one is added
        // once. With the entry already in the list that makes three, the new ones in alphabetical
        // order after it.
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.itemText(1), u"ALFA"_s);
        QCOMPARE(combo.itemText(2), u"ZETA"_s);
        QCOMPARE(combo.currentIndex(), 0);
        // A text that is not found clears the selection instead of leaving the previous entry
        // selected.
        ui::SelectComboItem(&combo, u"zeta"_s); // letter case counts
        QCOMPARE(combo.currentIndex(), -1);
        ui::SelectComboItem(&combo, u"ZETA"_s);
        QCOMPARE(combo.currentIndex(), 2);
    }

    void surfacesListTotals() {
        contracts::SurfacesList list(*db, env, ui);
        contracts::ParcelChecks checks(*db, ui);
        TAddParc editor(checks, *db, ui);
        TListaSuprafete window(list, editor, ui);
        window.ListaSupClick();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // One line per parcel of an active contract: eight parcels less the one of the expired
        // contract.
        QCOMPARE(window.findChild<QLabel*>(u"NrLinii"_s)->text(), u"7"_s);
        auto* tarla = window.findChild<QComboBox*>(u"TarlaNr"_s);
        // Parcels with odd i (1, 3, 5, 7) lie in 21. The contract of i == 3 has expired, so three
        // lines remain.
        tarla->setCurrentIndex(tarla->findText(u"21"_s));
        QCOMPARE(window.findChild<QLabel*>(u"NrLinii"_s)->text(), u"3"_s); // 2 of 4 expired
        // PARCNR is 7 + i, so 8 is the parcel with i == 1, whose surface is 1.5 + 1 = 2.5. Both
        // filters apply together.
        window.findChild<QLineEdit*>(u"ParcNr"_s)->setText(u"8"_s);
        QCOMPARE(window.findChild<QLabel*>(u"NrLinii"_s)->text(), u"1"_s);
        QCOMPARE(window.findChild<QLabel*>(u"TotSup"_s)->text(), u"2.5"_s);
        render(&window, u"surfaces"_s);
    }
};

// Supplies main() with the application object widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(RegisterWindowTest)
#include "registerwindow_test.moc"
