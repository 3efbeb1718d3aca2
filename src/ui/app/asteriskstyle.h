#pragma once
// AsteriskStyle: a proxy style that makes password fields show "*" for each character, whatever
// the platform's own echo character is. Install it on the edit fields that hide what is typed.

#include <QProxyStyle>

class QLineEdit;

namespace ui {

class AsteriskStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

// Password echo with "*" on `edit` (the style is owned by the field).
void showAsterisks(QLineEdit* edit);

} // namespace ui
