// The parts of dbf::File that are the same on every system: ownership of the open descriptor.
// The system calls are in file_posix.cpp and file_win32.cpp.
#include "dbf/file.h"

#include <utility>

namespace dbf {

File::~File() {
    close();
}

File::File(File&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_fd(other.m_fd)
    , m_writable(other.m_writable) {
    other.m_fd = -1;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        m_path = std::move(other.m_path);
        m_fd = other.m_fd;
        m_writable = other.m_writable;
        other.m_fd = -1;
    }
    return *this;
}

} // namespace dbf
