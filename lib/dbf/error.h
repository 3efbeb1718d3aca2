#pragma once
// DbError: every failure of the table engine; it always names the file concerned.

#include <stdexcept>
#include <string>

namespace dbf {

class DbError : public std::runtime_error {
public:
    DbError(const std::string& file, const std::string& message)
        : std::runtime_error(file + ": " + message)
        , m_file(file)
        , m_message(message) {}
    const std::string& file() const { return m_file; }
    const std::string& message() const { return m_message; }

private:
    std::string m_file;
    std::string m_message;
};

} // namespace dbf
