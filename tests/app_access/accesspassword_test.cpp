// The stored forms of the administrator password: the hashed form and the legacy scramble.
#include "app/accesspassword.h"

#include "dbf/codepage.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace app::password;

namespace {

struct DrawCase {
    std::uint32_t seed;
    std::uint32_t n;
    std::uint32_t expected;
};

// Worked out by hand from seed := seed * 134775813 + 1 and the upper half of seed * n.
TEST(LegacyRandom, drawsMatchTheGeneratorFormula) {
    const DrawCase cases[] = {
        {0, 30, 0}, {1, 30, 0}, {100, 30, 4}, {0xffffffffu, 150, 145}, {123456789, 1000, 543}};
    for (const DrawCase& c : cases) {
        LegacyRandom r(c.seed);
        EXPECT_EQ(r.below(c.n), c.expected) << "seed " << c.seed;
    }
}

TEST(LegacyRandom, drawBelowZeroIsZeroAndAdvancesTheSeed) {
    LegacyRandom a(7), b(7);
    EXPECT_EQ(a.below(0), 0u);
    b.below(10);
    EXPECT_EQ(a.below(1u << 31), b.below(1u << 31));
}

struct ScrambleCase {
    const char* name;
    QByteArray plain; // code page 1250 bytes
    QByteArray scrambledHex;
};

// Values computed by a separate implementation of the scramble (a short Python script), so the
// C++ code is checked against an independent reading of the algorithm.
TEST(LegacyScramble, matchesAnIndependentImplementation) {
    const ScrambleCase cases[] = {
        {"upper case", "PAROLA", "3b41523b4c5a82466b6e4f5041"},
        {"lower case", "secret", "69b072913b659a69aea0226387b065a5738552b474"},
        {"1250 letters", QByteArray::fromHex("de4152c3"),
         "5252de6d8c977cac499aa950a7784850876e2a6c8337687b41959c6b6c8fc3"},
    };
    for (const ScrambleCase& c : cases)
        EXPECT_EQ(legacyScrambleBytes(c.plain).toHex(), c.scrambledHex) << c.name;
}

TEST(LegacyScramble, keepsEveryCharacterAndAddsOnlyPrintableOnes) {
    for (const QByteArray& plain :
         {QByteArray("A"), QByteArray("PAROLA DE TEST 123"), QByteArray(32, 'Z')}) {
        const QByteArray s = legacyScrambleBytes(plain);
        const qsizetype added = s.size() - plain.size() - 1; // one leading blank
        EXPECT_GE(added, 6);
        EXPECT_LE(added, 35);
        EXPECT_LE(s.size(), 68); // the longest legacy value (32 typed characters)
        for (const char c : s) {
            const int code = static_cast<unsigned char>(c);
            EXPECT_GE(code, 32);
            EXPECT_LE(code, 181);
        }
        // Every character of the password is still there (swaps only move characters).
        for (const char c : plain)
            EXPECT_GE(s.count(c), plain.count(c));
    }
}

TEST(LegacyScramble, verifiesTheTypedTextAsTheSettingsFileReadsIt) {
    const QString stored = legacyScramble(QStringLiteral("ŢARĂ"));
    EXPECT_TRUE(verifyLegacy(stored, QStringLiteral("ŢARĂ")));
    // Comma-below Ț is held as the cedilla letter by code page 1250.
    EXPECT_TRUE(verifyLegacy(stored, QStringLiteral("ȚARĂ")));
    EXPECT_FALSE(verifyLegacy(stored, QStringLiteral("TARA")));
    EXPECT_FALSE(verifyLegacy(stored, QString()));
    // A character 1250 cannot hold was never part of a legacy password.
    EXPECT_TRUE(legacyScramble(QStringLiteral("€✓")).isEmpty());
}

// The scramble of "B" (from the independent implementation) begins with a blank, which the
// settings file drops when it reads the value back; the password must still be accepted.
TEST(LegacyScramble, acceptsAValueWhoseLeadingBlankTheSettingsFileDropped) {
    const QByteArray scrambled = QByteArray::fromHex("20a82082b078675ca642");
    EXPECT_EQ(legacyScrambleBytes("B"), scrambled);
    const QString asRead =
        QString::fromStdString(dbf::cp1250::decode(scrambled.mid(1).toStdString()));
    EXPECT_TRUE(verifyLegacy(asRead, QStringLiteral("B")));
    EXPECT_FALSE(verifyLegacy(asRead, QStringLiteral("C")));
}

TEST(HashedForm, verifiesOnlyTheSamePassword) {
    const QString stored = hash(QStringLiteral("Parola Mea"), 2000);
    EXPECT_TRUE(isHashed(stored));
    EXPECT_TRUE(verifyHashed(stored, QStringLiteral("Parola Mea")));
    EXPECT_FALSE(verifyHashed(stored, QStringLiteral("parola mea")));
    EXPECT_FALSE(verifyHashed(stored, QString()));
    EXPECT_FALSE(stored.contains(QStringLiteral("Parola")));
}

TEST(HashedForm, eachHashGetsItsOwnSalt) {
    const QString a = hash(QStringLiteral("X"), 1000);
    const QString b = hash(QStringLiteral("X"), 1000);
    EXPECT_NE(a, b);
    EXPECT_TRUE(verifyHashed(a, QStringLiteral("X")));
    EXPECT_TRUE(verifyHashed(b, QStringLiteral("X")));
}

TEST(HashedForm, isKnownPbkdf2Output) {
    // Expected digest from Python's hashlib:
    // pbkdf2_hmac('sha256', b'passwd', b'0123456789abcdef', 1000).
    const QString stored =
        hashWithSalt(QStringLiteral("passwd"), QByteArrayLiteral("0123456789abcdef"), 1000);
    const QString digest = stored.section(u'$', 3);
    EXPECT_EQ(
        QByteArray::fromBase64(digest.toLatin1()).toHex(),
        QByteArrayLiteral("18a6d0b0e28504bb59045e3cdc9f9c05e475ed8ff9a01d5e3926ad31e940f8ef"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
}

TEST(HashedForm, isNeverTakenForALegacyValueNorTheOtherWayRound) {
    const QString good = hash(QStringLiteral("A"), 1000);
    EXPECT_GT(good.size(), 68);
    const QString cases[] = {
        legacyScramble(QStringLiteral("PAROLA")),
        QStringLiteral("pbkdf2-sha256$1000$abc$def"),                // wrong sizes
        QStringLiteral("pbkdf2-sha256$12$") + good.section(u'$', 2), // too few iterations
        QStringLiteral("pbkdf2-sha256$01000$") + good.section(u'$', 2),
        QStringLiteral("pbkdf2-sha1$1000$") + good.section(u'$', 2),
        good + QStringLiteral("$"),
        good.left(good.size() - 2) + QStringLiteral("!="), // not base64
        QString(),
    };
    for (const QString& c : cases) {
        EXPECT_FALSE(isHashed(c)) << c.toStdString();
        EXPECT_FALSE(verifyHashed(c, QStringLiteral("A"))) << c.toStdString();
    }
    // A hashed value is never compared as a legacy one.
    EXPECT_FALSE(verifyLegacy(good, QStringLiteral("A")));
}

} // namespace
