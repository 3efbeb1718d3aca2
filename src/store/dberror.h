#pragma once
// store::DbError: a failed statement or table operation, with a message fit to show a user.

#include <QString>

#include <stdexcept>

namespace store {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace store
