#pragma once
// Entry names of save files: the plain file names of the data folder, stored as code page 1250
// bytes (the single-byte text of the machines the save files travel between). These checks are
// the only gate between a name read from a save file and a path on disk: a name that passes them
// can only ever name a file directly inside the folder it is joined to.

#include <QByteArray>
#include <QString>

#include <optional>

namespace safety {

// The longest file name the systems the save files travel between can hold.
inline constexpr int MaxEntryNameLength = 255;

// The bytes stored for a file name; nullopt when code page 1250 cannot hold the name.
std::optional<QByteArray> encodeEntryName(const QString& name);

// Why the stored bytes are not a plain file name (empty, longer than MaxEntryNameLength, "." or
// "..", a folder separator / or \, a drive colon, a NUL or another control character, a byte code
// page 1250 does not define); empty when they are one.
QString entryNameProblem(const QByteArray& stored);

// The file name the stored bytes stand for. Only meaningful when entryNameProblem() is empty.
QString decodeEntryName(const QByteArray& stored);

} // namespace safety
