#pragma once
// EditorFields: the fields of one editor window in one table. Each entry binds a table field
// (a name from store/schema.h) to the widget that edits it and to the rules of that field; the
// table then creates the widget, shows a record's values, reads them back, writes back what the
// save checks cleaned, empties the fields and finds the widget a hint points at. Placing the
// widgets in the window's layout, and defaults that need the database or the settings, stay
// with the editor.

#include <QFlags>
#include <QLatin1StringView>
#include <QList>
#include <QVariantMap>

namespace contracts {
struct SaveResult;
}
namespace platform {
class Interaction;
}

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace ui {

// Rules of one field, combined as flags.
enum class FieldRule {
    Cleaned = 1,    // the save checks clean it: their value goes back into the widget
    ClearEmpty = 2, // clear() empties it
    ClearZero = 4,  // clear() writes "0" into it
    MixedCase = 8,  // typed letters keep their case (otherwise they become capitals)
    Signed = 16,    // a number may take a leading minus
};
Q_DECLARE_FLAGS(FieldRules, FieldRule)

// Where a field's widget goes: under a parent widget that the editor lays out itself, or into a
// cell of a grid, right of a label reading `caption` (without a caption, in the cell itself).
struct FieldPlace {
    FieldPlace(QWidget* parent) // implicit: a plain parent is a place
        : parent(parent) {}
    FieldPlace(QGridLayout* grid, int row, int column, const QString& caption, int span = 1);

    QWidget* parent = nullptr;
    QGridLayout* grid = nullptr;
    int row = 0;
    int column = 0;
    QString caption;
    int span = 1;
};

class EditorFields {
public:
    // Each call adds one field, creates its widget with the object name `name` (tests and hints
    // find it by that name) at `place` and returns it.
    // A text limited to `limit` characters of the tables' code page.
    QLineEdit* text(QLatin1StringView field, const FieldPlace& place, const char* name, int limit,
                    FieldRules rules = {});
    // A number of up to `digits` integer digits and `decimals` decimals; shown as the grids
    // show it (at most four decimals, no trailing zeros).
    QLineEdit* number(QLatin1StringView field, const FieldPlace& place, const char* name,
                      int digits, int decimals = 0, FieldRules rules = {});
    // A date; values that are not valid dates leave the widget as it was.
    QDateEdit* date(QLatin1StringView field, const FieldPlace& place, const char* name,
                    FieldRules rules = {});
    // An editable list showing the item equal to the value (letter case counts), or nothing.
    QComboBox* pick(QLatin1StringView field, const FieldPlace& place, const char* name, int limit,
                    FieldRules rules = {});
    // An editable list showing the value as typed text; its change signals stay quiet while a
    // value is shown, so what the editor does on a change happens only when the user types.
    // Leaving it keeps what was typed, not the item inline completion proposed.
    QComboBox* typed(QLatin1StringView field, const FieldPlace& place, const char* name, int limit,
                     FieldRules rules = {});
    // A text of several lines, cut at `limit` characters.
    QPlainTextEdit* memo(QLatin1StringView field, const FieldPlace& place, const char* name,
                         int limit, FieldRules rules = {});

    // Shows the values present in `values`, in the order the fields were added; the others keep
    // what they show.
    void show(const QVariantMap& values) const;
    // Every field's value: texts as typed (numbers too), dates as QDate.
    QVariantMap values() const;
    // Writes back the values of the Cleaned fields present in `values` (lists as typed text).
    void showCleaned(const QVariantMap& values) const;
    // After the save checks of an editor: writes back what they cleaned in `values` and, when
    // they refused, points a hint at the field they named. True when the checks let it save.
    bool takeChecked(const contracts::SaveResult& result, const QVariantMap& values,
                     platform::Interaction& ui) const;
    // Empties the ClearEmpty fields and writes "0" into the ClearZero ones.
    void clear() const;
    // The widget of `field`, or null when the table has no such field.
    QWidget* widget(const QString& field) const;

private:
    enum class Kind { Text, Number, Date, Pick, Typed, Memo };
    struct Entry {
        QLatin1StringView field;
        QWidget* widget;
        Kind kind;
        FieldRules rules;
    };
    template <class W>
    W* add(QLatin1StringView field, const FieldPlace& place, W* widget, Kind kind,
           FieldRules rules);
    static void showValue(const Entry& e, const QVariant& value, bool cleaned);

    QList<Entry> m_entries;
};

} // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::FieldRules)
