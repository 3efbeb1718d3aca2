// The journal's word-wise checksum notices the damage a journal cut short or overwritten shows:
// any one bit changed, the same bit changed in two words (which a plain multiply-xor over words
// would let cancel), a byte more or less; and it covers the tail past the last whole word.
#include "dbf/journalsum.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string sample(std::size_t size) {
    std::string s(size, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return s;
}

std::string flipped(std::string s, std::size_t bit) {
    s[bit / 8] = static_cast<char>(s[bit / 8] ^ (1 << (bit % 8)));
    return s;
}

} // namespace

TEST(JournalSum, EveryChangedBitShows) {
    // Whole blocks of four words, a word past them, and a tail of five bytes.
    for (const std::size_t size : {std::size_t(1), std::size_t(64), std::size_t(77)}) {
        SCOPED_TRACE(size);
        const std::string s = sample(size);
        const std::uint64_t sum = dbf::journalWordSum(s);
        for (std::size_t bit = 0; bit < 8 * size; ++bit)
            EXPECT_NE(dbf::journalWordSum(flipped(s, bit)), sum) << "bit " << bit;
    }
}

TEST(JournalSum, TheSameBitChangedInTwoWordsShows) {
    const std::string s = sample(256);
    const std::uint64_t sum = dbf::journalWordSum(s);
    for (const std::size_t bit : {std::size_t(0), std::size_t(31), std::size_t(63)})
        for (std::size_t a = 0; a < 32; ++a)
            for (std::size_t b = a + 1; b < 32; ++b)
                EXPECT_NE(dbf::journalWordSum(flipped(flipped(s, 64 * a + bit), 64 * b + bit)), sum)
                    << "bit " << bit << " of words " << a << " and " << b;
}

TEST(JournalSum, LengthShows) {
    const std::string s = sample(40);
    const std::uint64_t sum = dbf::journalWordSum(s);
    EXPECT_NE(dbf::journalWordSum(s + '\0'), sum);
    EXPECT_NE(dbf::journalWordSum(s.substr(0, 39)), sum);
    EXPECT_NE(dbf::journalWordSum(std::string(8, '\0')),
              dbf::journalWordSum(std::string(16, '\0')));
    EXPECT_NE(dbf::journalWordSum({}), dbf::journalWordSum(std::string(1, '\0')));
}
