#pragma once
// ReportError: a report could not be made (no workbook open, an unreadable model, a failed save).
// Its message is fit to show a user.

#include <QString>

#include <stdexcept>

namespace reports {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace reports
