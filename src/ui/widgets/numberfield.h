#pragma once
// The one number field of every window: digits up to a count, decimals up to a count, a leading
// minus only where the field takes a sign. A typed comma is the decimal point as well as a typed
// point, so "2,5" and "2.5" give the same 2.5 in every field; a field without decimals refuses
// both. Typing only: what a value means and whether it is allowed is the logic's to check.

#include <QRegularExpressionValidator>

class QLineEdit;
class QWidget;

namespace ui {

class NumberValidator : public QRegularExpressionValidator {
    Q_OBJECT
public:
    NumberValidator(int integers, int decimals, bool signedValue, QObject* parent);
    State validate(QString& input, int& pos) const override;

    int decimals() const { return m_decimals; }

private:
    int m_decimals;
};

// Makes `edit` a number field (right-aligned, wide enough for its longest number): up to
// `integers` digits and `decimals` decimals, and a leading minus when `signedValue`.
void numeric(QLineEdit* edit, int integers, int decimals = 0, bool signedValue = false);
// A new number field named `name` (tests and hints find it by that name).
QLineEdit* numberField(QWidget* parent, const char* name, int digits, int decimals = 0,
                       bool signedValue = false);
// The numeric value of a field; 0 when empty or not a number.
double numberIn(const QLineEdit* edit);

} // namespace ui
