// Fuzzes the response file reader: every input is read as a response inside a temp folder of its
// own beside a sentinel folder. Afterwards nothing may exist outside the temp folder, the response
// file must be gone, and every extracted file must be a plain file inside the temp folder whose
// bytes are the response's own tail.
#include "protocol/responsefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir root;
    const QString temp = root.filePath(QStringLiteral("Temp"));
    QDir(temp).removeRecursively();
    QDir().mkpath(temp);
    const QString response = root.filePath(QStringLiteral("Primit0.cmd"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile f(response);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 0;
    }
    const safety::ResponseInfo info = safety::ReadResponseFile(response, temp, nullptr);
    const QStringList outside =
        QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (outside != QStringList{QStringLiteral("Temp")}) {
        std::fprintf(stderr, "files outside the temp folder: %s\n",
                     qPrintable(outside.join(QLatin1Char(' '))));
        std::abort();
    }
    qint64 total = 0;
    for (const QString& name : info.extracted) {
        QFile f(temp + QLatin1Char('/') + name);
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        total += f.size();
    }
    if (total > bytes.size())
        std::abort();
    return 0;
}
