// The feed parser against hostile feeds: every field that could carry a download elsewhere, a
// size a number cannot hold, or a signature of the wrong length is refused with a reason.
#include "update/feed.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// 64 bytes, which Base64 turns into 88 characters. It is the default signature below, so a case
// that tests another field does not fail on this one.
const QString sig = QString::fromLatin1(QByteArray(64, 's').toBase64());

// The size goes in without quotes, so a caller can pass a number, a malformed number, or a string
// by adding its own quotes. The single arg() call fills all four places in one pass, so a percent
// sign inside a value is not taken for a place marker.
QByteArray feed(const QString& version, const QString& file, const QString& size,
                const QString& signature = sig) {
    return u"{\"product\": 47, \"version\": \"%1\", \"linux\": {\"file\": \"%2\", \"size\": %3, "
           "\"signature\": \"%4\"}}"_s.arg(version, file, size, signature)
               .toUtf8();
}

TEST(ParseFeed, acceptsAWellFormedFeed) {
    QString error;
    const auto r = update::ParseFeed(feed(u"1.0135"_s, u"terragest_1.0135_amd64.deb"_s, u"5400"_s),
                                     47, u"linux"_s, &error);
    ASSERT_TRUE(r) << error.toStdString();
    // The version becomes one integer, with the part after the dot filling four digits: 1.0135
    // gives 1 * 10000 + 135 = 10135.
    EXPECT_EQ(r->version, 10135);
    EXPECT_EQ(r->file, u"terragest_1.0135_amd64.deb"_s);
    EXPECT_EQ(r->size, 5400);
    EXPECT_EQ(r->signature, QByteArray(64, 's'));
}

TEST(ParseFeed, refusesWhatCouldMisleadTheDownload) {
    // Each feed built by the helper spoils one field and keeps the rest valid, so the reason shows
    // which check refused it. The signature c2ln is valid Base64 but gives only 3 bytes.
    const struct {
        QByteArray text;
        const char* reason;
    } cases[] = {
        {feed(u"1.0135"_s, u"../x.deb"_s, u"10"_s), "plain file name"},
        {feed(u"1.0135"_s, u"a/b.deb"_s, u"10"_s), "plain file name"},
        {feed(u"1.0135"_s, u"C:x.deb"_s, u"10"_s), "plain file name"},
        {feed(u"1.0135"_s, u".hidden"_s, u"10"_s), "plain file name"},
        {feed(u"1.0135"_s, u"x.deb"_s, u"1e300"_s), "size"},
        {feed(u"1.0135"_s, u"x.deb"_s, u"10.5"_s), "size"},
        {feed(u"1.0135"_s, u"x.deb"_s, u"-4"_s), "size"},
        {feed(u"1.0135"_s, u"x.deb"_s, u"\"10\""_s), "size"},
        {feed(u"0.0000"_s, u"x.deb"_s, u"10"_s), "version"},
        {feed(u"1.35"_s, u"x.deb"_s, u"10"_s), "version"},
        {feed(u"1.0135"_s, u"x.deb"_s, u"10"_s, u"c2ln"_s), "signature"},
        {feed(u"1.0135"_s, u"x.deb"_s, u"10"_s, u"not base64!"_s), "signature"},
        {QByteArray("{\"product\": 47, \"version\": \"1.0135\"}"), "no package"},
        {QByteArray("[1, 2]"), "JSON object"},
        {QByteArray(""), "JSON object"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(update::ParseFeed(c.text, 47, u"linux"_s, &error)) << c.text.toStdString();
        // Only a fragment of the message is matched, so its wording may change around that word.
        EXPECT_TRUE(error.contains(QLatin1String(c.reason)))
            << c.text.toStdString() << " -> " << error.toStdString();
    }
}

} // namespace
