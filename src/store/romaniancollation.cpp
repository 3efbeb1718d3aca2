#include "store/romaniancollation.h"

#include <algorithm>
#include <array>

namespace store {

namespace {

// The Romanian alphabet; Ş and Ţ also stand for the comma-below letters.
const QString Alphabet = QStringLiteral("A\u0102\u00C2BCDEFGHI\u00CEJKLMNOPQRS\u015ET\u0162UVWXYZ");

const std::array<char16_t, 0x0250>& weightTable() {
    static const auto table = [] {
        std::array<char16_t, 0x0250> w{};
        for (char16_t u = 0; u < w.size(); ++u) {
            QChar letter = QChar(u).toUpper();
            if (letter.unicode() == 0x0218 || letter.unicode() == 0x021A)
                letter = QChar(letter.unicode() == 0x0218 ? 0x015E : 0x0162);
            qsizetype at = Alphabet.indexOf(letter);
            if (at < 0 && letter.decompositionTag() == QChar::Canonical)
                at = Alphabet.indexOf(letter.decomposition().at(0));
            w[u] = at >= 0 ? char16_t(0x0100 + at) : (u < 0x80 ? u : char16_t(0x0200 + u));
        }
        return w;
    }();
    return table;
}

} // namespace

char16_t RomanianWeight(QChar c) {
    const auto& table = weightTable();
    const char16_t u = c.unicode();
    return u < table.size() ? table[u] : char16_t(u < 0xF000 ? u + 0x0800 : 0xFFFF);
}

int CompareRomanian(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t wa = RomanianWeight(a.at(i)), wb = RomanianWeight(b.at(i));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace store
