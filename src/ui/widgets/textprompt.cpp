#include "ui/widgets/textprompt.h"

#include <QInputDialog>
#include <QLineEdit>

#include <algorithm>

namespace ui {

std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& label,
                               int maxLength) {
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TextPrompt"));
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setInputMode(QInputDialog::TextInput);
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        edit->setMaxLength(maxLength);
        // Half of what it takes shows at once, up to 60 average characters; the rest scrolls.
        const int shown = std::min(std::max(maxLength / 2, 1), 60);
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * shown + 12);
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace ui
