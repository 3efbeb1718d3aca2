/*
 * Walks a table of field descriptions once, makes the control each row's kind asks for, places it
 * beside its caption and records it by name. Text, number and combo controls come from the shared
 * helpers, while dates and labels are made here. The returned hash holds plain pointers and owns
 * nothing.
 */
#include "ui/payments/editorfields.h"

#include "ui/contracts/fieldhelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace ui {

using namespace Qt::Literals::StringLiterals;

QHash<QString, QWidget*> buildEditorFields(QWidget* parent, QGridLayout* grid,
                                           const QList<EditorField>& fields, EnterMovesOn* enter,
                                           int firstRow) {
    QHash<QString, QWidget*> built;
    // Each field takes one grid row, with or without a caption: three fields from firstRow 2 fill
    // rows 2, 3 and 4.
    int row = firstRow;
    for (const EditorField& f : fields) {
        QWidget* control = nullptr;
        switch (f.kind) {
        case EditorField::Kind::Text:
            control = textField(parent, f.name, f.limit, f.upper);
            break;
        case EditorField::Kind::Number:
            control = numberField(parent, f.name, f.limit, f.decimals);
            break;
        case EditorField::Kind::Combo: {
            QComboBox* combo = comboField(parent, f.name, f.limit, f.upper);
            // An editable combo types into its inner line edit, so that is watched as well as the
            // combo itself, which the common step below adds.
            if (enter)
                enter->watch(combo->lineEdit());
            control = combo;
            break;
        }
        case EditorField::Kind::Date: {
            auto* date = new QDateEdit(parent);
            date->setObjectName(QLatin1String(f.name));
            date->setDisplayFormat(u"dd.MM.yyyy"_s);
            date->setCalendarPopup(true);
            control = date;
            break;
        }
        case EditorField::Kind::Label: {
            auto* label = new QLabel(parent);
            label->setObjectName(QLatin1String(f.name));
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            control = label;
            break;
        }
        }
        // A label takes no input, so it is left out of the Enter order; a null enter skips the
        // watching altogether.
        if (enter && f.kind != EditorField::Kind::Label)
            enter->watch(control);
        const QString caption = QString::fromUtf8(f.caption);
        if (caption.isEmpty()) {
            grid->addWidget(control, row, 0, 1, 2);
        } else {
            auto* label = new QLabel(caption, parent);
            // Field "UM" yields the keys "UM" and "UML". Names must not collide with these, since
            // a later insert replaces an earlier one.
            label->setObjectName(QLatin1String(f.name) + u"L"_s);
            label->setBuddy(control);
            grid->addWidget(label, row, 0);
            grid->addWidget(control, row, 1);
            built.insert(label->objectName(), label);
        }
        built.insert(QLatin1String(f.name), control);
        ++row;
    }
    return built;
}

} // namespace ui
