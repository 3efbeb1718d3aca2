#include "store/text.h"

#include <cmath>

namespace store {

QString CleanText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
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
