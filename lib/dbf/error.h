#pragma once
// DbError: every failure of the table engine; it always names the file concerned, and a failure
// of the operating system carries its error number (errno; 0 for the engine's own refusals), and a
// refusal because another program holds the table says so (inUse), as that is no fault of the file.

#include <stdexcept>
#include <string>

namespace dbf {

class DbError : public std::runtime_error {
public:
    DbError(const std::string& file, const std::string& message, int systemError = 0,
            bool inUse = false)
        : std::runtime_error(file + ": " + message)
        , m_file(file)
        , m_message(message)
        , m_systemError(systemError)
        , m_inUse(inUse) {}
    const std::string& file() const { return m_file; }
    const std::string& message() const { return m_message; }
    int systemError() const { return m_systemError; }
    bool inUse() const { return m_inUse; }

private:
    std::string m_file;
    std::string m_message;
    int m_systemError = 0;
    bool m_inUse = false;
};

} // namespace dbf
