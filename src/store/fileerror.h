#pragma once
// store::FileError: a file that could be opened but not read or written to the end, with a
// message fit to show a user.

#include <QString>

#include <stdexcept>

namespace store {

class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace store
