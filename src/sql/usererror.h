#pragma once
// store::UserError: the base of the store's failures, carrying a message fit to show a user.

#include <QString>

#include <stdexcept>

namespace store {

class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace store
