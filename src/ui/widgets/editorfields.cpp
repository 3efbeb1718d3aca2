/*
 * Keeps a list of entries, each tying a field name to a widget, its kind and its rules, and does
 * everything else by walking that list. The builders create a widget with the field helpers and
 * pass it to add(), which places and records it. From then on the kind alone tells which widget
 * class to cast to, so the two must agree. An editor typically shows a record, reads it back with
 * values(), and hands the outcome of its checks to takeChecked(). The widgets belong to their Qt
 * parents, so the table must not be used after those are gone.
 */
#include "ui/widgets/editorfields.h"

#include "contracts/editorchecks.h"
#include "contracts/rowsmodel.h"
#include "platform/interaction.h"
#include "ui/widgets/comboboxes.h"
#include "ui/widgets/fieldhelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace ui {

using namespace Qt::Literals::StringLiterals;

// The grid must already belong to a widget: that widget becomes the parent of the field created
// for this place.
FieldPlace::FieldPlace(QGridLayout* grid, int row, int column, const QString& caption, int span)
    : parent(grid->parentWidget())
    , grid(grid)
    , row(row)
    , column(column)
    , caption(caption)
    , span(span) {}

template <class W>
W* EditorFields::add(QLatin1StringView field, const FieldPlace& place, W* widget, Kind kind,
                     FieldRules rules) {
    // A captioned field uses two columns or more: the label sits at place.column and the widget
    // starts one to the right, spanning place.span. Without a grid the editor lays the widget out
    // itself.
    if (place.grid && place.caption.isEmpty())
        place.grid->addWidget(widget, place.row, place.column, 1, place.span);
    else if (place.grid)
        addLabelled(place.grid, place.row, place.column, place.caption, widget, place.span);
    // Names are not checked for duplicates: with a field added twice, widget() finds the first
    // entry while values() returns the last one's value.
    m_entries.append({field, widget, kind, rules});
    return widget;
}

QLineEdit* EditorFields::text(QLatin1StringView field, const FieldPlace& place, const char* name,
                              int limit, FieldRules rules) {
    // The rule is turned round here: the helper asks whether to make capitals, which is the case
    // unless MixedCase is set.
    return add(field, place, textField(place.parent, name, limit, !(rules & FieldRule::MixedCase)),
               Kind::Text, rules);
}

QLineEdit* EditorFields::number(QLatin1StringView field, const FieldPlace& place, const char* name,
                                int digits, int decimals, FieldRules rules) {
    return add(field, place,
               numberField(place.parent, name, digits, decimals, rules & FieldRule::Signed),
               Kind::Number, rules);
}

QDateEdit* EditorFields::date(QLatin1StringView field, const FieldPlace& place, const char* name,
                              FieldRules rules) {
    return add(field, place, dateField(place.parent, name), Kind::Date, rules);
}

QComboBox* EditorFields::pick(QLatin1StringView field, const FieldPlace& place, const char* name,
                              int limit, FieldRules rules) {
    return add(field, place, comboField(place.parent, name, limit, !(rules & FieldRule::MixedCase)),
               Kind::Pick, rules);
}

QComboBox* EditorFields::typed(QLatin1StringView field, const FieldPlace& place, const char* name,
                               int limit, FieldRules rules) {
    QComboBox* combo = comboField(place.parent, name, limit, !(rules & FieldRule::MixedCase));
    // Needs the combo box's line edit, which exists because comboField() makes the box editable.
    keepTypedText(combo);
    return add(field, place, combo, Kind::Typed, rules);
}

QPlainTextEdit* EditorFields::memo(QLatin1StringView field, const FieldPlace& place,
                                   const char* name, int limit, FieldRules rules) {
    // Case rules have no effect on a memo: what is typed there keeps its case.
    return add(field, place, memoField(place.parent, name, limit), Kind::Memo, rules);
}

void EditorFields::showValue(const Entry& e, const QVariant& value, bool cleaned) {
    switch (e.kind) {
    case Kind::Text:
    case Kind::Number:
        static_cast<QLineEdit*>(e.widget)->setText(contracts::RowsModel::displayText(value));
        return;
    case Kind::Date:
        // QDateEdit always holds some date, so an empty or invalid value cannot be shown and the
        // previous date stays.
        if (value.toDate().isValid())
            static_cast<QDateEdit*>(e.widget)->setDate(value.toDate());
        return;
    case Kind::Pick:
        // A record's value must match an item. A cleaned value need not: selecting it as an item
        // would blank the box whenever the list lacks it.
        if (!cleaned) {
            SelectComboItem(static_cast<QComboBox*>(e.widget), value.toString());
            return;
        }
        [[fallthrough]]; // a cleaned text goes back as typed, whether or not it is an item
    case Kind::Typed: {
        auto* combo = static_cast<QComboBox*>(e.widget);
        // Blocks the combo box's own signals until the end of this case, cleaned Pick values
        // included.
        const QSignalBlocker quiet(combo);
        combo->setEditText(value.toString());
        return;
    }
    case Kind::Memo: {
        auto* memo = static_cast<QPlainTextEdit*>(e.widget);
        // Setting the same text again would still move the cursor to the start and drop the undo
        // history.
        if (memo->toPlainText() != value.toString())
            memo->setPlainText(value.toString());
        return;
    }
    }
}

void EditorFields::show(const QVariantMap& values) const {
    for (const Entry& e : m_entries) {
        const auto it = values.constFind(QString(e.field));
        // A field missing from the map is left alone; one present with an empty value is still
        // passed on, and so empties a text.
        if (it != values.constEnd())
            showValue(e, *it, false);
    }
}

void EditorFields::showCleaned(const QVariantMap& values) const {
    for (const Entry& e : m_entries) {
        // Fields without this rule keep exactly what the user typed, even when the map holds a
        // value for them.
        if (!(e.rules & FieldRule::Cleaned))
            continue;
        const auto it = values.constFind(QString(e.field));
        if (it != values.constEnd())
            showValue(e, *it, true);
    }
}

QVariantMap EditorFields::values() const {
    QVariantMap v;
    for (const Entry& e : m_entries) {
        QVariant value;
        switch (e.kind) {
        case Kind::Text:
        case Kind::Number:
            // Numbers are not converted: "12.50" comes back as that text, and reading it as a
            // number is left to the caller.
            value = static_cast<const QLineEdit*>(e.widget)->text();
            break;
        case Kind::Date:
            value = static_cast<const QDateEdit*>(e.widget)->date();
            break;
        case Kind::Pick:
        case Kind::Typed:
            // For an editable box this is the text in its line edit, so a value that is not in the
            // list is returned too.
            value = static_cast<const QComboBox*>(e.widget)->currentText();
            break;
        case Kind::Memo:
            value = static_cast<const QPlainTextEdit*>(e.widget)->toPlainText();
            break;
        }
        v.insert(QString(e.field), value);
    }
    return v;
}

bool EditorFields::takeChecked(const contracts::SaveResult& result, const QVariantMap& values,
                               platform::Interaction& ui) const {
    // Comes before the outcome is looked at, so a refused save also leaves the cleaned values in
    // the widgets, and the hint then points at the text that was judged.
    showCleaned(values);
    if (result.outcome == contracts::SaveResult::Outcome::Refused)
        ui.problemHint(result.message, widget(result.field));
    return result.isSaved();
}

void EditorFields::clear() const {
    for (const Entry& e : m_entries) {
        if (!(e.rules & (FieldRule::ClearEmpty | FieldRule::ClearZero)))
            continue;
        // ClearZero wins when a field has both rules.
        const QString blank = e.rules & FieldRule::ClearZero ? u"0"_s : QString();
        // Only line edits and memos are reached; dates and combo boxes keep what they show,
        // whatever their rules.
        if (auto* line = qobject_cast<QLineEdit*>(e.widget))
            line->setText(blank);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(e.widget))
            memo->setPlainText(blank);
    }
}

QWidget* EditorFields::widget(const QString& field) const {
    // The name must match exactly, letter case included.
    for (const Entry& e : m_entries)
        if (e.field == field)
            return e.widget;
    return nullptr;
}

} // namespace ui
