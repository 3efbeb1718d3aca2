#pragma once
// The field table of the payment editors: each row names a control, its caption, its kind and
// its limits; one call builds the captions and controls into a grid, in the table's order (which
// is also the order Enter moves through them).

#include <QHash>
#include <QList>
#include <QString>

class QGridLayout;
class QWidget;

namespace ui {

class EnterMovesOn;

struct EditorField {
    enum class Kind { Text, Number, Combo, Date, Label };
    const char* name;    // object name of the control
    const char* caption; // the label beside it; empty for none
    Kind kind;
    int limit = 0;    // characters of a text or combo, integer digits of a number
    int decimals = 0; // decimals of a number
    bool upper = true;
};

// Builds every field into `grid` from row `firstRow`: the caption in column 0, the control in
// column 1 (a caption-less field spans both). Returns the controls, and the caption labels under
// the control's name + "L", by object name. Enter moves on from every input control.
QHash<QString, QWidget*> buildEditorFields(QWidget* parent, QGridLayout* grid,
                                           const QList<EditorField>& fields, EnterMovesOn* enter,
                                           int firstRow = 0);

} // namespace ui
