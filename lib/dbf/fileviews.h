#pragma once
// FileView: a read-only map of one table file, shared by the Tables of this process that read it,
// so that a statement opening the file anew finds its pages mapped already. A view shows the file
// as others change it (File::mapView); it never says what the file holds: whoever reads from it
// has checked, under a lock that keeps truncations out, that the bytes lie below the file's end.

#include "dbf/file.h"

#include <cstdint>
#include <memory>

namespace dbf {

struct FileView {
    const char* bytes = nullptr;
    std::uint64_t length = 0;
    FileView(const char* b, std::uint64_t n)
        : bytes(b)
        , length(n) {}
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;
    ~FileView() { File::unmapView(bytes, length); }
};

// A view of `file` (which is `status` now) covering at least its first `end` bytes: the one this
// process keeps for that file when it is long enough, else a new one of the whole file, kept in
// its place. nullptr where the platform maps nothing. The last few files viewed stay mapped.
std::shared_ptr<const FileView> viewOf(const File& file, const FileStatus& status,
                                       std::uint64_t end);

} // namespace dbf
