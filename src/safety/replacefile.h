#pragma once
// Putting a finished save file in place. The target is written beside itself and renamed over the
// old one, so a copy that breaks off (full disk, lost network folder) leaves the previous save
// file whole instead of truncating the only copy of the data.

#include <QString>

namespace safety {

// Replaces `target` with the contents of `source`, then deletes `source`. False, changing nothing,
// when the source cannot be read or the target cannot be written.
bool replaceFileByCopy(const QString& source, const QString& target);

} // namespace safety
