/*
 * Builds the common body of a selection dialog from a list of fields and returns the heading and
 * both buttons for the caller to use. The Cancel side is wired here, but the choosing button comes
 * back unconnected, so each dialog must connect its own check to it. Call it once per dialog,
 * since a widget accepts only one top-level layout.
 */
#include "ui/reports/selectionlayout.h"

#include "ui/widgets/fieldhelpers.h"

#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace ui {

SelectionLayout layOutSelection(QDialog& dialog, const QString& objectName, const QString& caption,
                                const QString& heading, const QList<SelectionField>& fields) {
    SelectionLayout out;
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(caption);
    dialog.setModal(true);
    out.heading = new QLabel(heading, &dialog);
    out.heading->setObjectName(u"Header"_s);
    QFont big = out.heading->font();
    big.setBold(true);
    // A heading in a 10 point font becomes 13 point.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    out.heading->setFont(big);
    out.heading->setAlignment(Qt::AlignCenter);
    auto* form = new QFormLayout;
    auto* enter = new EnterMovesOn(&dialog);
    for (const SelectionField& f : fields) {
        // Enter moves on from every field that takes the focus, as in the editors; on "&Am ales"
        // it then chooses.
        if (f.field->focusPolicy() & Qt::TabFocus) {
            enter->watch(f.field);
            // An editable combo box holds a line edit that is an object of its own and is watched
            // too; lineEdit() is null for a plain pick list.
            if (auto* list = qobject_cast<QComboBox*>(f.field); list && list->lineEdit())
                enter->watch(list->lineEdit());
        }
        // Without a label the field spans both columns, which suits a caption from groupCaption.
        if (f.label.isEmpty()) {
            form->addRow(f.field);
            continue;
        }
        auto* label = new QLabel(f.label, &dialog);
        // The buddy makes the label's "&" shortcut move the focus to the field.
        label->setBuddy(f.field);
        form->addRow(label, f.field);
    }
    out.memo = new QPushButton(u"&Am ales"_s, &dialog);
    out.memo->setObjectName(u"MemoBut"_s);
    out.memo->setDefault(true);
    out.close = new QPushButton(u"&Renunt"_s, &dialog);
    out.close->setObjectName(u"CloseBut"_s);
    QObject::connect(out.close, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(out.memo);
    buttons->addWidget(out.close);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(out.heading);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    return out;
}

// The label takes no Tab focus, so layOutSelection does not put it in the Enter chain.
QWidget* groupCaption(QDialog& dialog, const QString& text) {
    auto* label = new QLabel(text, &dialog);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace ui
