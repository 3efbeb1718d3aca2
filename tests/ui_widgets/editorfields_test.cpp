// The field table of the editors: each kind of field shows a record's value and gives it back,
// absent values leave their field alone, only the cleaned fields take the checks' values back,
// clearing follows each field's rule, lists stay quiet while a value is shown, and a field placed
// in a grid sits right of its label.
#include "ui/widgets/editorfields.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using ui::FieldRule;

namespace {

// One field of each kind on one panel, the lists holding "LEI" and "EURO".
struct Panel {
    // Members are initialised in declaration order, so the parent and the field table must come
    // before the fields, whose initialisers use both. The parent owns the widgets; the pointers
    // below are just handles and must not be deleted.
    QWidget parent;
    ui::EditorFields fields;
    QLineEdit* text =
        fields.text("NUME1"_L1, &parent, "Nume1", 40, FieldRule::Cleaned | FieldRule::ClearEmpty);
    QLineEdit* number = fields.number("VALOARE"_L1, &parent, "Valoare", 12, 4,
                                      FieldRule::Cleaned | FieldRule::ClearZero);
    QDateEdit* date = fields.date("DATACON"_L1, &parent, "DataCon");
    QComboBox* pick = fields.pick("TIPPLATA"_L1, &parent, "TipPlata", 40, FieldRule::Cleaned);
    QComboBox* typed = fields.typed("NUME2"_L1, &parent, "Nume2", 250);
    QPlainTextEdit* memo = fields.memo("OBS"_L1, &parent, "Obs", 10, FieldRule::ClearEmpty);
    // Runs after the field initialisers, so both combo boxes already exist when they receive their
    // items.
    Panel() {
        for (QComboBox* c : {pick, typed})
            c->addItems({u"LEI"_s, u"EURO"_s});
    }
};

} // namespace

class EditorFieldsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this slot with the one of the same name without _data and runs that one once
    // per row. The shown and readBack columns differ where a value changes on its way through the
    // field: the number 600.5 comes back as the text 600.5, without being padded to four decimals.
    void eachKindGivesBackWhatItShows_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("shown");
        QTest::addColumn<QVariant>("readBack");
        QTest::newRow("text") << u"NUME1"_s << QVariant(u"POPESCU ION"_s)
                              << QVariant(u"POPESCU ION"_s);
        QTest::newRow("number without trailing zeros")
            << u"VALOARE"_s << QVariant(600.5) << QVariant(u"600.5"_s);
        QTest::newRow("whole number") << u"VALOARE"_s << QVariant(600.0) << QVariant(u"600"_s);
        QTest::newRow("number at four decimals")
            << u"VALOARE"_s << QVariant(0.1234) << QVariant(u"0.1234"_s);
        QTest::newRow("number typed as text")
            << u"VALOARE"_s << QVariant(u"12"_s) << QVariant(u"12"_s);
        QTest::newRow("null number") << u"VALOARE"_s << QVariant() << QVariant(QString());
        QTest::newRow("date") << u"DATACON"_s << QVariant(QDate(2024, 2, 29))
                              << QVariant(QDate(2024, 2, 29));
        // An invalid date must not touch the field, so the date read back is the one the test sets
        // before showing the value.
        QTest::newRow("invalid date keeps the field")
            << u"DATACON"_s << QVariant(QDate()) << QVariant(QDate(2000, 1, 1));
        QTest::newRow("pick an item")
            << u"TIPPLATA"_s << QVariant(u"EURO"_s) << QVariant(u"EURO"_s);
        // Items are matched by case: euro does not select EURO, and the field reads back empty
        // instead of keeping an earlier choice.
        QTest::newRow("pick: no item equal, nothing shown")
            << u"TIPPLATA"_s << QVariant(u"euro"_s) << QVariant(QString());
        QTest::newRow("typed: any text")
            << u"NUME2"_s << QVariant(u"AGRO VEST SRL"_s) << QVariant(u"AGRO VEST SRL"_s);
        QTest::newRow("memo") << u"OBS"_s << QVariant(u"doi\nrand"_s) << QVariant(u"doi\nrand"_s);
    }
    void eachKindGivesBackWhatItShows() {
        QFETCH(QString, field);
        QFETCH(QVariant, shown);
        QFETCH(QVariant, readBack);
        Panel p;
        // A known starting date, needed by the row whose invalid date leaves the field as it was.
        p.date->setDate({2000, 1, 1});
        p.fields.show({{field, shown}});
        const QVariantMap back = p.fields.values();
        // The map returned by values is ordered by key, which is why the names expected below are
        // in alphabetical order and not in the order the fields were added.
        QCOMPARE(back.value(field), readBack);
        // Every field of the table is read, shown or not.
        QCOMPARE(back.keys(), (QStringList{u"DATACON"_s, u"NUME1"_s, u"NUME2"_s, u"OBS"_s,
                                           u"TIPPLATA"_s, u"VALOARE"_s}));
    }

    void absentValuesLeaveTheirFieldsAlone() {
        Panel p;
        p.text->setText(u"TYPED"_s);
        p.typed->setEditText(u"ALSO TYPED"_s);
        // The map holds a single key. The two typed texts must survive because their fields are
        // missing from it, which is different from being present with an empty value.
        p.fields.show({{u"VALOARE"_s, 5.0}});
        QCOMPARE(p.text->text(), u"TYPED"_s);
        QCOMPARE(p.typed->currentText(), u"ALSO TYPED"_s);
        QCOMPARE(p.number->text(), u"5"_s);
    }

    void onlyCleanedFieldsTakeTheChecksValuesBack() {
        Panel p;
        p.fields.show({{u"NUME2"_s, u"KEPT"_s}});
        // NUME1, VALOARE and TIPPLATA were created with FieldRule::Cleaned; NUME2 and OBS were
        // not. Values for the last two are passed on purpose, to show that they are ignored: NUME2
        // keeps its earlier text and OBS stays empty.
        const QVariantMap cleaned{{u"NUME1"_s, u"POPESCU ION"_s},
                                  {u"VALOARE"_s, u"12.5"_s},
                                  {u"TIPPLATA"_s, u"PROCENT"_s},
                                  {u"NUME2"_s, u"NOT CLEANED"_s},
                                  {u"OBS"_s, u"NOT CLEANED"_s}};
        p.fields.showCleaned(cleaned);
        QCOMPARE(p.text->text(), u"POPESCU ION"_s);
        QCOMPARE(p.number->text(), u"12.5"_s);
        // A cleaned list value goes back as typed, even when the list has no such item.
        QCOMPARE(p.pick->currentText(), u"PROCENT"_s);
        QCOMPARE(p.typed->currentText(), u"KEPT"_s);
        QCOMPARE(p.memo->toPlainText(), QString());
    }

    void clearFollowsEachFieldsRule() {
        Panel p;
        p.fields.show({{u"NUME1"_s, u"X"_s},
                       {u"VALOARE"_s, 7.0},
                       {u"OBS"_s, u"Y"_s},
                       {u"NUME2"_s, u"Z"_s},
                       {u"DATACON"_s, QDate(2024, 1, 2)}});
        // ClearEmpty empties NUME1 and OBS, and ClearZero turns the 7 in VALOARE into 0. NUME2 and
        // DATACON have neither rule, so they keep what was shown.
        p.fields.clear();
        QCOMPARE(p.text->text(), QString());
        QCOMPARE(p.number->text(), u"0"_s);
        QCOMPARE(p.memo->toPlainText(), QString());
        QCOMPARE(p.typed->currentText(), u"Z"_s);
        QCOMPARE(p.date->date(), QDate(2024, 1, 2));
    }

    void listsStayQuietWhileAValueIsShown() {
        Panel p;
        int typedChanges = 0;
        // Counts the signals of the typed list. It has to stay at 0 through both calls that show
        // values and reach 1 on the edit that follows, which proves that the signals are silenced
        // only for the duration of those calls.
        QObject::connect(p.typed, &QComboBox::currentTextChanged, &p.parent,
                         [&] { ++typedChanges; });
        p.fields.show({{u"NUME2"_s, u"AGRO VEST SRL"_s}});
        p.fields.showCleaned({{u"TIPPLATA"_s, u"LEI"_s}});
        QCOMPARE(typedChanges, 0);
        // The user's typing is heard.
        p.typed->setEditText(u"ALTUL"_s);
        QCOMPARE(typedChanges, 1);
    }

    void widgetsAreFoundByFieldForHints() {
        Panel p;
        QCOMPARE(p.fields.widget("VALOARE"_L1), p.number);
        QCOMPARE(p.fields.widget("OBS"_L1), p.memo);
        // A field that is not in the table gives null, so a caller has to be ready for it.
        QCOMPARE(p.fields.widget("CNP1"_L1), nullptr);
        // The object name is the third argument given at creation, Valoare, and is separate from
        // the field name VALOARE used for the lookup.
        QCOMPARE(p.number->objectName(), u"Valoare"_s);
    }

    void placedFieldsSitRightOfTheirLabel() {
        QWidget box;
        auto* grid = new QGridLayout(&box);
        ui::EditorFields fields;
        // The label goes in row 1, column 2, and the field starts one column to its right and
        // spans three, covering columns 3 to 5. The next call has an empty label, so its field
        // takes the given column 0 itself.
        QLineEdit* named = fields.text("NUME1"_L1, {grid, 1, 2, u"Nume"_s, 3}, "Nume1", 40);
        QLineEdit* bare = fields.text("CNP1"_L1, {grid, 2, 0, {}}, "CNP1", 13);
        // Returns null for an empty cell, so a misplaced field fails a comparison instead of
        // crashing the test.
        const auto at = [grid](int row, int column) {
            QLayoutItem* item = grid->itemAtPosition(row, column);
            return item ? item->widget() : nullptr;
        };
        auto* label = qobject_cast<QLabel*>(at(1, 2));
        QVERIFY(label);
        QCOMPARE(label->text(), u"Nume"_s);
        QCOMPARE(at(1, 3), named);
        QCOMPARE(at(1, 5), named); // three columns wide
        QCOMPARE(at(2, 0), bare);
        // The field is created without an explicit parent, yet must end up as a child of the
        // widget that holds the grid, which then owns it.
        QCOMPARE(named->parentWidget(), &box);
    }

    void textsKeepTheirLimitsAndCase() {
        Panel p;
        // The limit of 10 characters also holds for text set by code: the 13 characters are cut
        // after the 9.
        p.memo->setPlainText(u"0123456789ABC"_s);
        QCOMPARE(p.memo->toPlainText(), u"0123456789"_s);
        QTest::keyClicks(p.text, u"ion"_s);
        QCOMPARE(p.text->text(), u"ION"_s);
        // Entered as key presses, because setText would bypass a line edit's validator. The letter
        // is dropped, 12.3456 fills the four decimals, and the final 7 is refused as a fifth.
        QTest::keyClicks(p.number, u"1a2.34567"_s);
        QCOMPARE(p.number->text(), u"12.3456"_s);
    }
};

// The generated main creates the application object before the test object, which the widgets
// built in the slots depend on.
QTEST_MAIN(EditorFieldsTest)
#include "editorfields_test.moc"
