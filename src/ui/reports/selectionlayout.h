#pragma once
// The layout the report selection dialogs share: a bold heading, a column of labelled fields and
// the buttons "&Am ales" (MemoBut, default) and "&Renunt" (CloseBut, rejects); Enter in a field
// moves to the next one. Only lays out; each dialog decides what "&Am ales" checks.

#include <QList>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace ui {

struct SelectionField {
    QString label; // with its "&" when it has a shortcut
    QWidget* field;
};

struct SelectionLayout {
    QLabel* heading = nullptr;
    QPushButton* memo = nullptr;
    QPushButton* close = nullptr;
};

// Builds the dialog's layout with `objectName`, `caption` and `heading`.
SelectionLayout layOutSelection(QDialog& dialog, const QString& objectName, const QString& caption,
                                const QString& heading, const QList<SelectionField>& fields);

// A label of its own above a group of fields ("Perioada").
QWidget* groupCaption(QDialog& dialog, const QString& text);

} // namespace ui
