/*
 * Builds number fields from a line edit and a validator whose pattern limits the digits, and reads
 * their value back. The comma becomes a point both while typing and on reading, so text set
 * without the validator reads alike.
 */
#include "ui/widgets/numberfield.h"

#include <QLineEdit>

#include <algorithm>

namespace ui {

using namespace Qt::Literals::StringLiterals;

namespace {
// With 3 integers, 2 decimals and a sign the pattern is -?\d{0,3}(\.\d{0,2})?, so an empty field,
// a lone minus and "5." all pass as complete.
QRegularExpression numberPattern(int integers, int decimals, bool signedValue) {
    QString pattern = signedValue ? u"-?"_s : QString();
    pattern += u"\\d{0,%1}"_s.arg(integers);
    if (decimals > 0)
        pattern += u"(\\.\\d{0,%1})?"_s.arg(decimals);
    return QRegularExpression(pattern);
}
} // namespace

NumberValidator::NumberValidator(int integers, int decimals, bool signedValue, QObject* parent)
    : QRegularExpressionValidator(numberPattern(integers, decimals, signedValue), parent)
    , m_decimals(decimals) {}

QValidator::State NumberValidator::validate(QString& input, int& pos) const {
    // Same length: the cursor stays where it was.
    input.replace(u',', u'.');
    return QRegularExpressionValidator::validate(input, pos);
}

void numeric(QLineEdit* edit, int integers, int decimals, bool signedValue) {
    // The edit is the validator's parent and so deletes it; setValidator alone takes no ownership.
    edit->setValidator(new NumberValidator(integers, decimals, signedValue, edit));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Its longest number shows whole (up to 13 characters, a C.N.P.'s worth), however a
    // neighbour squeezes it.
    const int characters =
        std::min(integers + (decimals > 0 ? decimals + 1 : 0) + (signedValue ? 1 : 0), 13);
    const int width = edit->fontMetrics().horizontalAdvance(QString(characters, u'0')) + 16;
    edit->setMinimumWidth(std::max(edit->minimumWidth(), width));
}

QLineEdit* numberField(QWidget* parent, const char* name, int digits, int decimals,
                       bool signedValue) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    numeric(e, digits, decimals, signedValue);
    return e;
}

double numberIn(const QLineEdit* edit) {
    return edit->text().trimmed().replace(u',', u'.').toDouble();
}

} // namespace ui
