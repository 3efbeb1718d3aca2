/*
 * Turns the bytes of a CSV into text and the text into rows of fields; no state passes between the
 * two steps except that text. The parser first looks ahead for the separator, then walks the
 * characters once, with one flag for being inside quotes and one for the row having begun. It
 * rejects nothing, so rows may differ in length and callers must check it.
 */
#include "contracts/csvtext.h"

#include "dbf/codepage.h"

#include <QStringDecoder>

namespace contracts {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int SeparatorSearchLines = 20;

// `"Pop, Ion";12;3` counts 0 commas and 2 semicolons, so the semicolon wins; a tie goes to the
// comma.
QChar separatorOf(const QString& firstLine) {
    qsizetype commas = 0, semicolons = 0;
    bool quoted = false;
    for (const QChar c : firstLine) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u';')
            ++semicolons;
    }
    return semicolons > commas ? u';' : u',';
}

} // namespace

QString decodeCsv(const QByteArray& bytes) {
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    // Stateless makes a sequence cut off at the end an error instead of a state kept for a next
    // call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(body);
    if (!utf8.hasError())
        return text;
    return QString::fromStdString(
        dbf::cp1250::decode(std::string_view(body.constData(), size_t(body.size()))));
}

QList<QStringList> parseCsv(const QString& text) {
    QList<QStringList> lines;
    // The separator of the first line that has one (a title may stand above the header).
    QChar separator = u',';
    qsizetype from = 0;
    for (int line = 0; line < SeparatorSearchLines && from < text.size(); ++line) {
        qsizetype end = text.indexOf(u'\n', from);
        if (end < 0)
            end = text.size();
        const QString first = text.mid(from, end - from);
        if (first.contains(u',') || first.contains(u';')) {
            separator = separatorOf(first);
            break;
        }
        from = end + 1;
    }
    QStringList fields;
    QString field;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // Quotes open only at the start of a field, and blanks before them are dropped; in `5"
        // tub` the quote is ordinary text.
        if (c == u'"' && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
            any = true;
        } else if (c == separator) {
            fields.append(field);
            field.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            fields.append(field);
            lines.append(fields);
            fields.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // Adds a last row that has no line break; `any` keeps it even when it is only `""`.
    if (any || !field.isEmpty()) {
        fields.append(field);
        lines.append(fields);
    }
    return lines;
}

} // namespace contracts
