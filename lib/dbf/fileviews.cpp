/*
 * The maps of table files kept between Tables: the few files viewed last, by device and file
 * number. A map holds its file, so the number cannot go to another file while it is kept. Each
 * time a map is made, the kept ones whose name is gone (a report's work table, deleted) are let
 * go, so they do not keep the blocks of deleted files; a file replaced under its name keeps its
 * old blocks until its map drops out of the list. A file that grew past its map gets a new map;
 * Tables still reading the old one keep it until they close.
 *
 * Called by table.cpp and journal.cpp through Table::Impl::mappedUpTo.
 */
#include "dbf/fileviews.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace dbf {
namespace {

struct Kept {
    std::string path;
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::shared_ptr<const FileView> view;
};

constexpr std::size_t kKept = 8;

std::mutex& keptLock() {
    static std::mutex m;
    return m;
}

std::vector<Kept>& kept() { // most recently used first
    static std::vector<Kept> k;
    return k;
}

} // namespace

std::shared_ptr<const FileView> viewOf(const File& file, const FileStatus& status,
                                       std::uint64_t end) {
    const std::lock_guard<std::mutex> guard(keptLock());
    std::vector<Kept>& list = kept();
    auto it = std::find_if(list.begin(), list.end(), [&](const Kept& k) {
        return k.device == status.device && k.file == status.file;
    });
    if (it != list.end() && it->view->length >= end) {
        std::rotate(list.begin(), it, it + 1);
        return list.front().view;
    }
    const char* bytes = file.mapView(status.size);
    if (bytes == nullptr) {
        return nullptr;
    }
    auto view = std::make_shared<const FileView>(bytes, status.size);
    if (it != list.end()) {
        list.erase(it);
    }
    std::erase_if(list, [](const Kept& k) { return !File::exists(k.path); });
    list.insert(list.begin(), Kept{file.path(), status.device, status.file, view});
    if (list.size() > kKept) {
        list.pop_back();
    }
    return view;
}

} // namespace dbf
