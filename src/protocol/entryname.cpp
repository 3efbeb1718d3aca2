/*
 * Converts file names to and from the code page 1250 bytes a save file stores, and judges whether
 * stored bytes are a plain file name. encodeEntryName only converts, so its result still has to go
 * through entryNameProblem. On the way back, entryNameProblem comes first and decodeEntryName
 * follows once it has returned an empty text.
 */
#include "protocol/entryname.h"

#include "dbf/codepage.h"

namespace safety {

std::optional<QByteArray> encodeEntryName(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    const auto bytes = dbf::cp1250::encode(std::string_view(utf8.constData(), utf8.size()));
    if (!bytes)
        return std::nullopt;
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

QString entryNameProblem(const QByteArray& stored) {
    if (stored.isEmpty())
        return QStringLiteral("the name is empty");
    if (stored.size() > MaxEntryNameLength)
        return QStringLiteral("the name is longer than %1 characters").arg(MaxEntryNameLength);
    if (stored == "." || stored == "..")
        return QStringLiteral("the name is \".\" or \"..\"");
    for (const char c : stored) {
        // Where char is signed, a byte such as 0xC3 would be negative and fall under the 0x20
        // test, refusing accented letters as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '/' || byte == '\\')
            return QStringLiteral("the name holds a folder separator");
        if (byte == ':')
            return QStringLiteral("the name holds a drive colon");
        if (byte < 0x20 || byte == 0x7F)
            return QStringLiteral("the name holds a control character");
        // The five positions code page 1250 leaves undefined.
        if (byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98)
            return QStringLiteral("the name holds a byte code page 1250 does not define");
    }
    return {};
}

QString decodeEntryName(const QByteArray& stored) {
    const std::string utf8 =
        dbf::cp1250::decode(std::string_view(stored.constData(), stored.size()));
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace safety
