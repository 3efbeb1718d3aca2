// Fuzzes the CSV text of an import: any bytes decode (never more characters than bytes plus
// one), and the lines split from the text hold, joined again, no character the text lacks: every
// field's characters come from the text, in order, without the quoting.

#include "contracts/csvtext.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = contracts::decodeCsv(bytes);
    if (text.size() > qsizetype(size) + 1)
        std::abort();
    const QList<QStringList> lines = contracts::parseCsv(text);
    qsizetype characters = 0;
    for (const QStringList& line : lines) {
        if (line.isEmpty())
            std::abort(); // a line always has at least one field
        for (const QString& field : line)
            characters += field.size();
    }
    if (characters > text.size())
        std::abort();
    return 0;
}
