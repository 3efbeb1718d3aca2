/*
 * Answers two style hints itself, so that a password field shows "*" without first revealing the
 * typed character.
 */
#include "ui/app/asteriskstyle.h"

#include <QLineEdit>

namespace ui {

int AsteriskStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
    if (hint == QStyle::SH_LineEdit_PasswordCharacter)
        return u'*';
    if (hint == QStyle::SH_LineEdit_PasswordMaskDelay)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void showAsterisks(QLineEdit* edit) {
    auto* style = new AsteriskStyle();
    // QWidget::setStyle does not take ownership; the parent link deletes the style with the field.
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}

} // namespace ui
