/*
** The RTF filler.
**
** A model is an RTF file read as lines of 8-bit text in code page 1250. A line ends at CR LF, LF
** or CR; the document is written back with CR LF. The model has two parts:
**
**   header  every line before the first line that holds "\pard", and the part of that line
**           before "\pard" (trimmed; skipped when blank). Copied unchanged by BeginDocument:
**           the font and colour tables and the page setup, where nothing is replaced.
**   body    from that "\pard" to the brace that closes the document's outermost group. Each line
**           is written with the replacements made; empty lines are dropped; the closing brace
**           itself is left out, and EndDocument writes a line "}" after the last copy. Several
**           copies of the body are separated by a line "\page".
**
** The body ends where the brace depth returns to 0. The depth starts at 1 (the "{\rtf1" of the
** header) and adds, line by line, the "{" minus the "}" of each line; an escaped "\{" or "\}" is
** text and does not count. A model without any "\pard" is all header: its body is empty.
**
** A placeholder is "[" + name + "]" written inside one line, not split by formatting. Keys are
** searched in the order they were added, the letters a to z compared as capitals; each key is
** replaced at every occurrence, and the search goes on behind the inserted value, so a value that
** holds its own key is inserted once. A later key does see the text inserted for earlier ones.
** When the occurrence is longer than 4 characters and written in capitals, the value goes in in
** capitals; an empty value goes in as ten dots. Keys with no value stay as typed.
**
** Values are converted once, when added: code page 1250; "{" and "}" become "(" and ")" (so a
** value can never close a group of the model); a backslash becomes "\\" and prints as itself;
** the capital S and T with cedilla (0xAA, 0xDE) are written "\'aa" and "\'de"; a character 1250
** does not hold is written "\uN?". The other bytes of 1250 stay raw, so the models declare
** \ansi\ansicpg1250 and fonts with \fcharset238.
**
** Examples (keys "[NUME1]" -> "Pop {Ion}", "[ADRESA1]" -> "", "[DL]" -> "Dl."):
**
**   line of the model              written line
**   -----------------------------  -------------------------------
**   Nume: [Nume1]                  Nume: Pop (Ion)
**   NUME: [NUME1]                  NUME: POP (ION)
**   [nume1], [Adresa1]             Pop (Ion), ..........
**   [DL] [Dl] [dl]                 Dl. Dl. Dl.   ("[DL]" has 4 characters: never raised)
**   {\b [Nume1}                    {\b [Nume1}   (no closing bracket: not a placeholder)
**   [Nume2]                        [Nume2]       (no value added: kept as typed)
**
** Called by the contract document and the sale offer (contracts), the cash disposition
** (payments), and for opening model files and attachments through OpenDocument.
*/
#include "reports/rtfreplace.h"

#include "dbf/codepage.h"
#include "platform/interaction.h"
#include "store/fileerror.h"
#include "store/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace reports {

namespace {

constexpr char Pard[] = "\\pard";

QByteArray upperAscii(QByteArray text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

// Delphi-style trim: every byte up to the blank at both ends.
QByteArray trimmed(const QByteArray& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

// The lines of a model, without their ends.
QList<QByteArray> splitLines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            lines.append(bytes.mid(start, i - start));
            if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(bytes.mid(start));
    return lines;
}

// "{" minus "}" of a line, leaving out the escaped "\{" and "\}".
int braceBalance(const QByteArray& line) {
    int balance = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\')
            ++i; // the escaped character, whatever it is, is not a brace
        else if (c == '{')
            ++balance;
        else if (c == '}')
            --balance;
    }
    return balance;
}

QByteArray encodeCodePoint(char32_t cp) {
    if (cp < 0x80)
        return QByteArray(1, char(cp));
    const QString text = QString::fromUcs4(&cp, 1);
    if (const auto bytes = dbf::cp1250::encode(text.toStdString()))
        return QByteArray::fromStdString(*bytes);
    QByteArray escape;
    for (const QChar unit : text) // RTF wants UTF-16 units as signed 16-bit numbers
        escape += "\\u" + QByteArray::number(qint16(unit.unicode())) + '?';
    return escape;
}

QByteArray readFile(const QString& path, bool* ok) {
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

} // namespace

QByteArray TRTFReplace::convertValue(const QString& value, bool capitals) {
    QByteArray out;
    out.reserve(value.size() + 8);
    for (char32_t cp : value.toUcs4()) {
        if (capitals) {
            const char32_t upper = QChar::toUpper(cp);
            if (upper != cp && !encodeCodePoint(upper).startsWith("\\u"))
                cp = upper;
        }
        const QByteArray bytes = encodeCodePoint(cp);
        if (bytes.size() != 1) {
            out += bytes; // an RTF escape already
            continue;
        }
        switch (static_cast<unsigned char>(bytes[0])) {
        case '{':
            out += '(';
            break;
        case '}':
            out += ')';
            break;
        case '\\':
            out += "\\\\";
            break;
        case 0xAA:
            out += "\\'aa";
            break;
        case 0xDE:
            out += "\\'de";
            break;
        default:
            out += bytes;
        }
    }
    return out;
}

void TRTFReplace::AddReplacement(const QString& key, const QString& value) {
    Replacement r;
    r.key = convertValue(key);
    r.keyUpper = upperAscii(r.key);
    r.value = convertValue(value);
    r.capitals = convertValue(value, true);
    m_replacements.append(std::move(r));
}

void TRTFReplace::ClearReplacements() {
    m_replacements.clear();
}

QByteArray TRTFReplace::ReplaceInLine(const QByteArray& line) const {
    if (!line.contains('['))
        return line;
    static const QByteArray dots(10, '.');
    QByteArray text = line;
    QByteArray upper = upperAscii(line); // kept in step with text: the search runs on it
    for (const Replacement& r : m_replacements) {
        if (r.keyUpper.isEmpty())
            continue;
        qsizetype at = upper.indexOf(r.keyUpper);
        while (at >= 0) {
            const QByteArray found = text.mid(at, r.key.size());
            const bool inCapitals = found.size() > 4 && found == upperAscii(found);
            QByteArray value = inCapitals ? r.capitals : r.value;
            if (value.isEmpty())
                value = dots;
            text.replace(at, r.key.size(), value);
            upper.replace(at, r.key.size(), upperAscii(value));
            at = upper.indexOf(r.keyUpper, at + value.size());
        }
    }
    return text;
}

bool TRTFReplace::PickNumberedDest(const QString& prefix) {
    for (int n = 0; n <= 99; ++n) {
        const QString name = prefix + QString::number(n) + u".rtf"_s;
        // A document still open in a word processor is left alone.
        if (store::DeleteFileIfFree(name)) {
            m_dest = name;
            return true;
        }
    }
    return false;
}

bool TRTFReplace::BeginDocument() {
    if (m_source.isEmpty() || !QFileInfo::exists(m_source))
        return false;
    QFile dest(m_dest);
    if (m_dest.isEmpty() || !dest.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    bool ok = false;
    const QByteArray model = readFile(m_source, &ok);
    if (!ok)
        return false;
    if (model.isEmpty()) {
        dest.close();
        dest.remove();
        return false;
    }
    QByteArray header;
    for (const QByteArray& line : splitLines(model)) {
        const qsizetype at = line.indexOf(Pard);
        if (at < 0) {
            header += line + "\r\n";
            continue;
        }
        const QByteArray before = trimmed(line.left(at));
        if (!before.isEmpty())
            header += before + "\r\n";
        break;
    }
    const bool written = dest.write(header) == header.size();
    dest.close();
    ClearReplacements();
    return written;
}

void TRTFReplace::WriteBody(int copies) {
    QFile dest(m_dest);
    if (m_dest.isEmpty() || !dest.exists() || !dest.open(QIODevice::WriteOnly | QIODevice::Append))
        throw store::FileError(u"Nu pot scrie documentul "_s + QDir::toNativeSeparators(m_dest));
    bool ok = false;
    const QList<QByteArray> lines = splitLines(readFile(m_source, &ok));
    qsizetype first = 0;
    while (first < lines.size() && !lines[first].contains(Pard))
        ++first;
    QByteArray body;
    if (ok && first < lines.size()) {
        for (int copy = 1; copy <= copies; ++copy) {
            if (copy > 1)
                body += "\\page\r\n";
            qsizetype i = first;
            QByteArray line = lines[i].mid(lines[i].indexOf(Pard));
            int depth = 1 + braceBalance(line);
            while (i + 1 < lines.size() && depth > 0) {
                if (!line.isEmpty())
                    body += ReplaceInLine(line) + "\r\n";
                line = lines[++i];
                depth += braceBalance(line);
            }
            // The line that closed the document (or the last one): without its closing brace.
            line = trimmed(line);
            line.chop(1);
            if (!line.isEmpty())
                body += ReplaceInLine(line) + "\r\n";
        }
    }
    const bool written = dest.write(body) == body.size();
    dest.close();
    ClearReplacements();
    if (!written)
        throw store::FileError(u"Nu pot scrie documentul "_s + QDir::toNativeSeparators(m_dest));
}

void TRTFReplace::EndDocument() {
    ClearReplacements();
    QFile dest(m_dest);
    if (m_dest.isEmpty() || !dest.exists() || !dest.open(QIODevice::WriteOnly | QIODevice::Append))
        throw store::FileError(u"Nu pot scrie documentul "_s + QDir::toNativeSeparators(m_dest));
    if (dest.write("}\r\n") != 3)
        throw store::FileError(u"Nu pot scrie documentul "_s + QDir::toNativeSeparators(m_dest));
}

void TRTFReplace::OpenDocument() {
    if (m_dest.isEmpty())
        return;
    const QFileInfo info(m_dest);
    if (info.path().isEmpty() || info.path() == u"."_s || !info.isFile())
        return;
    m_interaction.openDocument(info.absoluteFilePath());
}

} // namespace reports
