#pragma once
// DbError: every failure of the table engine; it always names the file concerned, and a failure
// of the operating system carries its error number (errno; 0 for the engine's own refusals).

#include <stdexcept>
#include <string>

namespace dbf {

class DbError : public std::runtime_error {
public:
    DbError(const std::string& file, const std::string& message, int systemError = 0)
        : std::runtime_error(file + ": " + message)
        , m_file(file)
        , m_message(message)
        , m_systemError(systemError) {}
    const std::string& file() const { return m_file; }
    const std::string& message() const { return m_message; }
    int systemError() const { return m_systemError; }

private:
    std::string m_file;
    std::string m_message;
    int m_systemError = 0;
};

} // namespace dbf
