// Arbitrary bytes as a settings file, then one key written with a value taken from the bytes:
// reading never fails, the key reads back as written (line breaks as blanks, trimmed), a second
// key is untouched, and the file read again has no more sections than before plus the one
// written. Any crash, sanitizer report or broken rule is a finding.
#include "store/inifile.h"

#include <cstdint>
#include <cstdlib>

using store::IniFile;

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The last quarter of the input is the value written; the rest is the file.
    const qsizetype split = bytes.size() - bytes.size() / 4;
    IniFile ini = IniFile::fromBytes(bytes.left(split));
    const QString value = QString::fromUtf8(bytes.mid(split));

    const auto untouched = ini.value(QStringLiteral("INDEX"), QStringLiteral("IDCON"));
    const qsizetype sectionsBefore = ini.sections().size();
    ini.setValue(QStringLiteral("Const"), QStringLiteral("JUDET"), value);

    const IniFile again = IniFile::fromBytes(ini.toBytes());
    const auto written = again.value(QStringLiteral("CONST"), QStringLiteral("judet"));
    require(written.has_value());
    require(*written == IniFile::singleLine(value).trimmed());
    require(again.value(QStringLiteral("INDEX"), QStringLiteral("IDCON")) == untouched);
    require(again.sections().size() <= sectionsBefore + 1);
    return 0;
}
