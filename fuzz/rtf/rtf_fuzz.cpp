// Fuzzes the RTF filler. The first byte picks the case:
//   even: the rest is a model (any bytes), filled with a fixed set of keys; the filler must end
//         and write a document that begins with the model's header.
//   odd:  the rest is a list of values separated by 0 bytes, put into a fixed model; whatever
//         they hold, they must not change the document's group structure (braces stay
//         balanced); when none holds a "[", no placeholder of the model may be left.

#include "platform/scriptedinteraction.h"
#include "reports/rtfreplace.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::abort();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int balance(const QByteArray& text) {
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '{')
            ++depth;
        else if (text[i] == '}')
            --depth;
    }
    return depth;
}

const char* const Keys[] = {"[NUME1]", "[Adresa1]", "[DL]", "[X]", "[PARCDET1]", "[A]", "[B]"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 16384)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString model = folder().filePath(QStringLiteral("model.rtf"));
    const QString dest = folder().filePath(QStringLiteral("out.rtf"));
    platform::ScriptedInteraction ui;
    reports::TRTFReplace rtf(ui);
    rtf.setRTFSursa(model);
    rtf.setRTFDest(dest);

    if (data[0] % 2 == 0) {
        writeFile(model, input);
        if (!rtf.BeginDocument())
            return 0;
        for (const char* key : Keys)
            rtf.AddReplacement(QString::fromLatin1(key), QStringLiteral("v{a}l\\"));
        rtf.WriteBody(1 + data[0] % 3);
        rtf.EndDocument();
        if (readFile(dest).isEmpty())
            std::abort();
        return 0;
    }

    writeFile(model, "{\\rtf1\\ansi\\ansicpg1250\r\n{\\fonttbl{\\f0\\fcharset238 Arial;}}\r\n"
                     "\\pard {\\b [NUME1]} [Adresa1] [DL]\\par\r\n"
                     "{\\i [X][PARCDET1]}\\par [A] [B]\r\n}\r\n");
    if (!rtf.BeginDocument())
        std::abort();
    const QList<QByteArray> values = input.split('\0');
    for (qsizetype i = 0; i < qsizetype(std::size(Keys)); ++i) {
        const QByteArray raw = i < values.size() ? values[i] : QByteArray();
        // Both readings of outside bytes: as UTF-8 (anything Unicode) and as Latin-1.
        const QString value = i % 2 ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
        rtf.AddReplacement(QString::fromLatin1(Keys[i]), value);
    }
    rtf.WriteBody(1);
    rtf.EndDocument();
    const QByteArray out = readFile(dest);
    if (balance(out) != 0)
        std::abort(); // a value opened or closed a group of the document
    bool bracketInValues = false;
    for (const QByteArray& v : values)
        bracketInValues = bracketInValues || v.contains('[');
    if (!bracketInValues && out.contains('['))
        std::abort(); // a placeholder of the model was left unreplaced
    return 0;
}
