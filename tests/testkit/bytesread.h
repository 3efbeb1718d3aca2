#pragma once
// bytesRead(): the bytes this process has read so far, as the operating system counts them
// (rchar of /proc/self/io on Linux, the read transfer count of GetProcessIoCounters on
// Windows); -1 where it does not say. For tests that check a lookup reads a few records rather
// than the whole table. A count that stands still while files are read (wine's gives zeros) is
// for the test to notice.

#include <QtGlobal>

#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace testkit {

inline qint64 bytesRead() {
#ifdef _WIN32
    IO_COUNTERS counters{};
    if (!GetProcessIoCounters(GetCurrentProcess(), &counters))
        return -1;
    return qint64(counters.ReadTransferCount);
#else
    std::ifstream io("/proc/self/io");
    std::string key;
    qint64 value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
#endif
}

} // namespace testkit
