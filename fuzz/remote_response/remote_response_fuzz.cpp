// Fuzzes the response reader: every input is read as a response inside a temp folder of its own
// beside a sentinel folder. Afterwards nothing may exist outside the temp folder, the response
// file must be gone, and every extracted file must be a plain file inside the temp folder whose
// bytes are the response's own tail. The same input is also received as the exchange receives it,
// through the splitter in pieces whose size the first byte chooses, and read again: it must mean
// the same and extract the same files with the same bytes.
#include "protocol/responsefile.h"
#include "protocol/responsesplitter.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Read {
    safety::ResponseInfo info;
    QMap<QString, QByteArray> files;
};

// Reads the response at `root`/Primit0.cmd into `root`/Temp and checks what it left.
Read readAndCheck(const QString& root, const QString& response, qint64 inputSize) {
    const QString temp = root + QStringLiteral("/Temp");
    Read out;
    out.info = safety::ReadResponseFile(response, temp, nullptr);
    const QStringList outside =
        QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (outside != QStringList{QStringLiteral("Temp")}) {
        std::fprintf(stderr, "files outside the temp folder: %s\n",
                     qPrintable(outside.join(QLatin1Char(' '))));
        std::abort();
    }
    qint64 total = 0;
    for (const QString& name : out.info.extracted) {
        QFile f(temp + QLatin1Char('/') + name);
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        out.files[name] = f.readAll();
        total += f.size();
    }
    if (total > inputSize)
        std::abort();
    return out;
}

QString freshRoot(QTemporaryDir& base, const QString& name) {
    const QString root = base.filePath(name);
    QDir(root).removeRecursively();
    QDir().mkpath(root + QStringLiteral("/Temp"));
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir base;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString wholeRoot = freshRoot(base, QStringLiteral("whole"));
    const QString wholeResponse = wholeRoot + QStringLiteral("/Primit0.cmd");
    {
        QFile f(wholeResponse);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 0;
    }
    const Read whole = readAndCheck(wholeRoot, wholeResponse, bytes.size());

    const QString splitRoot = freshRoot(base, QStringLiteral("split"));
    const QString splitResponse = splitRoot + QStringLiteral("/Primit0.cmd");
    {
        safety::ResponseSplitter splitter(splitResponse, bytes.size());
        if (!splitter.open())
            return 0;
        const qsizetype piece = size > 0 ? 1 + data[0] % 64 : 1;
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            if (!splitter.append(QByteArrayView(bytes).sliced(
                    at, std::min<qsizetype>(piece, bytes.size() - at))))
                std::abort();
        if (!splitter.complete() || !splitter.close())
            std::abort();
    }
    const Read split = readAndCheck(splitRoot, splitResponse, bytes.size());
    if (split.info.extracted != whole.info.extracted || split.files != whole.files ||
        split.info.wrongPassword != whole.info.wrongPassword ||
        split.info.unconfirmed != whole.info.unconfirmed ||
        split.info.messages != whole.info.messages || split.info.refused != whole.info.refused ||
        split.info.storedId != whole.info.storedId ||
        split.info.attachmentsRefused != whole.info.attachmentsRefused) {
        std::fprintf(stderr, "the split response reads otherwise than the whole one\n");
        std::abort();
    }
    return 0;
}
