#include "sql/text.h"

#include <algorithm>
#include <cmath>

namespace store {

namespace {
QChar cedillaLetter(QChar c) {
    switch (c.unicode()) {
    case 0x0218:
        return QChar(0x015E); // Ș -> Ş
    case 0x0219:
        return QChar(0x015F); // ș -> ş
    case 0x021A:
        return QChar(0x0162); // Ț -> Ţ
    case 0x021B:
        return QChar(0x0163); // ț -> ţ
    default:
        return c;
    }
}
} // namespace

QString CedillaLetters(const QString& text) {
    const QChar* begin = text.constData();
    const QChar* end = begin + text.size();
    // U+0218..U+021B in one unsigned comparison; the search keys of a whole register pass here.
    const QChar* first =
        std::find_if(begin, end, [](QChar c) { return char16_t(c.unicode() - 0x0218) <= 3; });
    if (first == end)
        return text; // the usual case: nothing to change, nothing copied
    QString out = text;
    for (qsizetype i = first - begin; i < out.size(); ++i)
        out[i] = cedillaLetter(out[i]);
    return out;
}

QVariantList CedillaLetters(const QVariantList& values) {
    QVariantList out = values;
    for (QVariant& v : out)
        if (v.typeId() == QMetaType::QString)
            v = CedillaLetters(v.toString());
    return out;
}

QString CleanText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar raw : text) {
        const QChar c = cedillaLetter(raw);
        if (c == u'"')
            continue;
        if (c == u' ' && out.endsWith(u' '))
            continue;
        out += c;
    }
    return out.trimmed();
}

QString JoinConditions(const QString& conditions) {
    QString out = conditions.trimmed();
    out.replace(QStringLiteral(")("), QStringLiteral(") AND ("));
    return out;
}

QString ReplaceAll(const QString& text, const QString& searched, const QString& replacement) {
    if (searched.isEmpty())
        return text;
    QString out = text;
    if (replacement.contains(searched))
        return out.replace(searched, replacement);
    // A new occurrence can only start where a replacement ends it, so each search resumes just
    // before the place of the last replacement.
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = out.indexOf(searched, from);
        if (at < 0)
            return out;
        out.replace(at, searched.size(), replacement);
        from = std::max<qsizetype>(0, at - searched.size() + 1);
    }
}

double RoundHalfUp(double x) {
    return std::floor(x + 0.5);
}

} // namespace store
