// What a clerk types, driven key by key into the real register and editors offscreen: Romanian
// letters in both forms, names with inline completion, dates typed as digits, decimal commas,
// negative surfaces and Enter moving on.
#include "registerinstall.h"
#include "registerwindowset.h"
#include "testkit/programfolder.h"

#include "contracts/contractchecks.h"
#include "contracts/parcelchecks.h"
#include "platform/scriptedinteraction.h"
#include "sql/database.h"
#include "store/schema.h"
#include "store/settings.h"
#include "store/tables.h"
#include "ui/contracts/taddcon.h"
#include "ui/contracts/taddparc.h"
#include "ui/contracts/tevidente.h"
#include "ui/widgets/fieldhelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Comma-below letters as the Romanian keyboard types them, cedilla letters as the tables hold them.
const QString CommaS = QString(QChar(0x0219)), CommaCapitalS = QString(QChar(0x0218));
const QString CedillaCapitalS = QString(QChar(0x015E)), CedillaCapitalT = QString(QChar(0x0162));
const QString ABreve = QString(QChar(0x0102));

// Sends each character as a key press with its text, as a keyboard does (letters outside
// Latin-1 included).
void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        const Qt::Key key =
            c.isDigit()                                  ? Qt::Key(Qt::Key_0 + c.digitValue())
            : c.toLatin1() >= 'a' && c.toLatin1() <= 'z' ? Qt::Key(Qt::Key_A + (c.toLatin1() - 'a'))
            : c.toLatin1() >= 'A' && c.toLatin1() <= 'Z' ? Qt::Key(Qt::Key_A + (c.toLatin1() - 'A'))
            : c == u' '                                  ? Qt::Key_Space
                                                         : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, w, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, key, QString(c), Qt::NoModifier);
    }
}

} // namespace

class KeyboardTest : public QObject, RegisterInstall {
    Q_OBJECT

    const QDate today = QDate::currentDate();

    void addContract(int id, const QString& lessor, const QString& lessee, const QString& cnp2) {
        db->execute(u"INSERT INTO Contract (IDCON, TIPCON, NRCON, NRCPER, DATACON, EXPIRA, NUME1, "
                    "CNP1, NUME2, CNP2, TIPPLATA, NRINREG, DATAINREG) VALUES (?, 'ARENDA', ?, '', "
                    "?, ?, ?, '', ?, ?, 'LEI', 0, ?)"_s,
                    {id, id, today.addYears(-1), today.addYears(3), lessor, lessee, cnp2,
                     today.addYears(-1)});
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(install.dir.isValid());
        db = std::make_unique<store::Database>(env.dataFolder);
        settings = std::make_unique<store::Settings>(env);
        // Written in the cedilla form, as the tables hold it.
        addContract(1, u"DUMITRA"_s + CedillaCapitalS + u"CU "_s + CedillaCapitalS + u"TEFAN"_s,
                    u"SC AGROFAM HOLDING SRL"_s, u"RO555"_s);
        addContract(2, u"POPESCU CONSTANTIN"_s, u"SC AGROFAM HOLDING SRL"_s, u"RO555"_s);
        addContract(3, u"POPA MARIA"_s, u"SC AGRO VEST SRL"_s, u"RO777"_s);
        addContract(4, u"POPOVICI ION"_s, u"SC AGRO VEST SRL"_s, u"RO777"_s);
        addContract(5, u"IONESCU "_s + CedillaCapitalT + u"ICU"_s, u"SC AGRO VEST SRL"_s,
                    u"RO777"_s);
        // Names a code-point order puts apart from their Romanian places.
        addContract(6, u"RUSU ANA"_s, u"SC AGRO VEST SRL"_s, u"RO777"_s);
        addContract(7, u"R"_s + ABreve + u"DUCANU ION"_s, CedillaCapitalS + u"TEFAN AGRO SRL"_s,
                    u"RO888"_s);
        addContract(8, u"P"_s + ABreve + u"TRA"_s + CedillaCapitalS + u"CU ION"_s,
                    u"TEREZA AGRO SRL"_s, u"RO999"_s);
        db->execute(u"INSERT INTO Parcele (IDCON, IDPARC, TARLADEN, TARLANR, PARCNR, PARCDET, "
                    "SUPRAF) VALUES (1, 1, ?, '12', 4, '', 2)"_s,
                    {CedillaCapitalS + u"ESUL BAHLUIULUI"_s});
    }

    // Typed comma-below letters find, and are found by, text stored with cedilla letters: in
    // the search of the register, in typed fields, in the save checks and in the settings.
    void commaBelowAndCedillaAreOneLetter() {
        RegisterWindowSet r(*db, env, *settings, admin, ui);
        auto& [reg, contractChecks, parcelChecks, addCon, addParc, window] = r;
        window.ShowRegister();
        auto* nume1 = window.findChild<QComboBox*>(u"Nume1F"_s);
        nume1->setFocus();
        type(nume1->lineEdit(), u"dumitra"_s + CommaS);
        QCOMPARE(window.findChild<QLabel*>(u"TotalC"_s)->text(), u"1"_s);
        QVERIFY(nume1->lineEdit()->text().startsWith(u"DUMITRA"_s + CedillaCapitalS));

        // Bound to the checks' statements: the same contract typed again is a duplicate.
        contracts::FieldValues v{
            {u"NRCON"_s, u"1"_s},
            {u"DATACON"_s, today.addYears(-1)},
            {u"EXPIRA"_s, today.addYears(3)},
            {u"TIPCON"_s, u"ARENDA"_s},
            {u"TIPPLATA"_s, u"LEI"_s},
            {u"NUME1"_s, u"DUMITRA"_s + CommaCapitalS + u"CU "_s + CommaCapitalS + u"TEFAN"_s},
            {u"NUME2"_s, u"SC AGROFAM HOLDING SRL"_s}};
        const contracts::SaveResult duplicate = contractChecks.save(v, u"-1"_s, u"Adaugare"_s);
        QCOMPARE(duplicate.message, u"Mai exista un contract activ cu acelasi numar!"_s);

        // The parcel of the same place, leased by contract 1, is announced.
        contracts::FieldValues parcel{{u"TARLADEN"_s, CommaCapitalS + u"ESUL BAHLUIULUI"_s},
                                      {u"TARLANR"_s, u"12"_s},
                                      {u"PARCNR"_s, u"4"_s},
                                      {u"PARCDET"_s, QString()},
                                      {u"SUPRAF"_s, u"1"_s}};
        ui.answers.clear();
        ui.answers.enqueue(platform::Answer::Nu);
        ui.messages.clear();
        const contracts::SaveResult overlap =
            parcelChecks.save(parcel, u"-1"_s, today.addYears(-1), today.addYears(3));
        QCOMPARE(overlap.outcome, contracts::SaveResult::Outcome::Declined);
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY(ui.messages[0].text.startsWith(u"Aceasta Parcela mai este arendata"_s));

        // Remembered in the form the tables hold, so that it fills the fields as stored text.
        settings->WriteSetting(u"TEMP"_s, u"NUME1"_s, u"A"_s + CommaS);
        QCOMPARE(settings->ReadSetting(u"TEMP"_s, u"NUME1"_s), u"A"_s + QChar(0x015F));
    }

    // Inline completion proposes the rest of a name; the search and the lessee's code follow
    // only what was typed, a chosen item or a name typed out in full.
    void completionProposesButTypingDecides() {
        RegisterWindowSet r(*db, env, *settings, admin, ui);
        auto& [reg, contractChecks, parcelChecks, addCon, addParc, window] = r;
        window.ShowRegister();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* nume1 = window.findChild<QComboBox*>(u"Nume1F"_s);
        auto* total = window.findChild<QLabel*>(u"TotalC"_s);
        struct Case {
            QString typed;
            QString shown;
        };
        for (const Case& c : {Case{u"POP"_s, u"3"_s}, Case{u"pop"_s, u"3"_s},
                              Case{u"POPE"_s, u"1"_s}, Case{u"X"_s, u"0"_s}}) {
            nume1->setEditText(QString());
            nume1->setFocus();
            type(nume1->lineEdit(), c.typed);
            QVERIFY2(total->text() == c.shown, qPrintable(c.typed + u" shows "_s + total->text()));
        }
        nume1->setEditText(QString());
        nume1->setCurrentIndex(nume1->findText(u"POPA MARIA"_s)); // chosen from the list
        Q_EMIT nume1->activated(nume1->currentIndex());
        QCOMPARE(total->text(), u"1"_s);

        addCon.ClearContractFields();
        auto* nume2 = addCon.findChild<QComboBox*>(u"Nume2"_s);
        auto* cnp2 = addCon.findChild<QLineEdit*>(u"CNP2"_s);
        contractChecks.openLesseeLookup();
        addCon.show();
        QVERIFY(QTest::qWaitForWindowExposed(&addCon));
        cnp2->setText(u"123"_s);
        nume2->setFocus();
        type(nume2->lineEdit(), u"sc agro srl"_s);
        QCOMPARE(nume2->currentText(), u"SC AGRO SRL"_s);
        QCOMPARE(cnp2->text(), u"123"_s); // no item's code taken while typing
        nume2->setEditText(QString());
        type(nume2->lineEdit(), u"SC AGRO VEST SRL"_s);
        QCOMPARE(cnp2->text(), u"RO777"_s); // typed out in full
        const int agrofam = nume2->findText(u"SC AGROFAM HOLDING SRL"_s);
        nume2->setCurrentIndex(agrofam);
        Q_EMIT nume2->activated(agrofam);
        QCOMPARE(cnp2->text(), u"RO555"_s); // chosen
        addCon.hide();
        contractChecks.closeLesseeLookup();
    }

    // The name lists read in Romanian order, so inline completion proposes the first name in
    // that order; leaving the field keeps what was typed and the search follows it.
    void namesInRomanianOrderAndTypedTextStays() {
        RegisterWindowSet r(*db, env, *settings, admin, ui);
        auto& [reg, contractChecks, parcelChecks, addCon, addParc, window] = r;
        window.ShowRegister();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto items = [](const QComboBox* c) {
            QStringList out;
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
            return out;
        };
        const auto inOrder = [](const QStringList& list, const QStringList& names) {
            qsizetype last = -1;
            for (const QString& name : names) {
                const qsizetype at = list.indexOf(name);
                if (at <= last)
                    return false;
                last = at;
            }
            return true;
        };
        auto* nume1 = window.findChild<QComboBox*>(u"Nume1F"_s);
        auto* nume2 = window.findChild<QComboBox*>(u"Nume2F"_s);
        const QString raducanu = u"R"_s + ABreve + u"DUCANU ION"_s;
        const QString patrascu = u"P"_s + ABreve + u"TRA"_s + CedillaCapitalS + u"CU ION"_s;
        QVERIFY2(inOrder(items(nume1), {patrascu, u"POPA MARIA"_s, raducanu, u"RUSU ANA"_s}),
                 qPrintable(items(nume1).join(u", "_s)));
        QVERIFY2(
            inOrder(items(nume2), {u"SC AGRO VEST SRL"_s, CedillaCapitalS + u"TEFAN AGRO SRL"_s,
                                   u"TEREZA AGRO SRL"_s}),
            qPrintable(items(nume2).join(u", "_s)));

        auto* total = window.findChild<QLabel*>(u"TotalC"_s);
        auto* grid = window.findChild<QAbstractItemView*>(u"SMDBGrid3"_s);
        QVERIFY(grid);
        nume1->setEditText(QString());
        nume1->setFocus();
        type(nume1->lineEdit(), u"r"_s);
        QCOMPARE(nume1->lineEdit()->text(), raducanu); // proposed, the rest selected
        QCOMPARE(total->text(), u"2"_s);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton);
        QVERIFY(!nume1->hasFocus());
        QCOMPARE(nume1->currentText(), u"R"_s);
        QCOMPARE(total->text(), u"2"_s);

        // The editor's lessee list too.
        addCon.ClearContractFields();
        auto* lessee = addCon.findChild<QComboBox*>(u"Nume2"_s);
        QVERIFY(
            inOrder(items(lessee), {u"SC AGRO VEST SRL"_s, CedillaCapitalS + u"TEFAN AGRO SRL"_s,
                                    u"TEREZA AGRO SRL"_s}));
        addCon.show();
        QVERIFY(QTest::qWaitForWindowExposed(&addCon));
        lessee->setFocus();
        type(lessee->lineEdit(), u"sc agro v"_s);
        addCon.findChild<QLineEdit*>(u"CNP2"_s)->setFocus();
        QCOMPARE(lessee->currentText(), u"SC AGRO V"_s);
        addCon.hide();
    }

    // Digits fill day, month and year in order, whatever part they start in; what is not a date
    // between 1900 and 2100 never becomes one.
    void datesTypedAsDigits() {
        struct Case {
            QDate shown;
            QString typed;
            QDate expected;
        };
        const Case cases[] = {
            {QDate(2015, 2, 28), u"31032015"_s, QDate(2015, 3, 31)},
            {QDate(2015, 2, 28), u"29022016"_s, QDate(2016, 2, 29)},
            {QDate(2015, 2, 28), u"01013201"_s, QDate(2015, 1, 1)}, // year 3201 refused
            {QDate(2015, 2, 28), u"05061899"_s, QDate(2015, 6, 5)}, // year 1899 refused
            {QDate(2015, 2, 28), u"3103"_s, QDate(2015, 3, 31)},    // the year stays
        };
        QWidget window;
        QDateEdit* date = ui::dateField(&window, "Data");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const Case& c : cases) {
            date->setDate(c.shown);
            date->setFocus();
            date->setCurrentSection(QDateTimeEdit::DaySection);
            type(date, c.typed);
            QVERIFY2(date->date() == c.expected,
                     qPrintable(c.typed + u" gave "_s + date->date().toString(u"dd.MM.yyyy"_s)));
            date->clearFocus();
        }
        date->setDate(QDate(3201, 10, 3));
        QVERIFY(date->date().year() <= 2100);
    }

    // A comma and a point both mean the decimal point; the sign where a field takes one.
    void decimalCommaAndSign() {
        contracts::ParcelChecks checks(*db, ui);
        TAddParc dialog(checks, *db, ui);
        dialog.ClearParcelFields();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* supraf = dialog.findChild<QLineEdit*>(u"Supraf"_s);
        auto* supu = dialog.findChild<QLineEdit*>(u"Supu"_s);
        struct Case {
            QString typed, surface, usable;
        };
        for (const Case& c :
             {Case{u"2,5"_s, u"2.5"_s, u"2.5"_s}, Case{u"2.5"_s, u"2.5"_s, u"2.5"_s},
              Case{u"-1,25"_s, u"-1.25"_s, u"1.25"_s},
              Case{u"0,0001"_s, u"0.0001"_s, u"0.0001"_s}}) {
            supraf->clear();
            supraf->setFocus();
            type(supraf, c.typed);
            QCOMPARE(supraf->text(), c.surface);
            QCOMPARE(supu->text(), c.usable); // copied; the usable surface takes no sign
            QCOMPARE(ui::numberIn(supraf), c.surface.toDouble());
        }
        supu->clear();
        supu->setFocus();
        type(supu, u"-3,5"_s);
        QCOMPARE(supu->text(), u"3.5"_s);
    }

    // Enter walks the lessor's fields in the order they are read, row by row, left to right.
    void enterFollowsTheLessorsFieldsInReadingOrder() {
        contracts::ContractChecks contractChecks(*db, *settings, ui);
        TAddCon addCon(contractChecks, *db, admin, ui);
        addCon.ClearContractFields();
        addCon.show();
        QVERIFY(QTest::qWaitForWindowExposed(&addCon));
        const QStringList order = {u"Nume1"_s, u"CNP1"_s, u"Telefon"_s, u"Adresa1"_s, u"Loc1"_s,
                                   u"Jud1"_s,  u"Mama"_s, u"Tata"_s,    u"CISeria"_s, u"CINr"_s,
                                   u"CIPol"_s, u"ActP"_s, u"Email"_s};
        addCon.findChild<QWidget*>(order.first())->setFocus();
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QWidget* now = QApplication::focusWidget();
            while (now && now->objectName().isEmpty()) // a combo box's own line edit
                now = now->parentWidget();
            QVERIFY(now);
            QCOMPARE(now->objectName(), order[i]);
        }
    }

    // Enter in a combo box or a date field moves the focus out of it, to the next control.
    void enterMovesOutOfListsAndDates() {
        contracts::ContractChecks contractChecks(*db, *settings, ui);
        contracts::ParcelChecks parcelChecks(*db, ui);
        TAddCon addCon(contractChecks, *db, admin, ui);
        TAddParc addParc(parcelChecks, *db, ui);
        addCon.ClearContractFields();
        addParc.ClearParcelFields();
        for (QDialog* dialog : {static_cast<QDialog*>(&addCon), static_cast<QDialog*>(&addParc)}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QList<QWidget*> fields;
            for (QComboBox* c : dialog->findChildren<QComboBox*>())
                if (c->objectName() != "TipCon"_L1) // Enter there keeps its own meaning
                    fields.append(c);
            for (QDateEdit* d : dialog->findChildren<QDateEdit*>())
                fields.append(d);
            QVERIFY(!fields.isEmpty());
            for (QWidget* field : fields) {
                field->setFocus();
                QApplication::processEvents();
                QWidget* target = QApplication::focusWidget();
                QTest::keyClick(target, Qt::Key_Return);
                QWidget* now = QApplication::focusWidget();
                QVERIFY2(now && now != field && !field->isAncestorOf(now),
                         qPrintable(field->objectName()));
            }
            dialog->hide();
        }
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
