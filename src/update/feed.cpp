/*
 * Turns the bytes of an update feed into a Release, or into an empty result with a reason. The
 * checks run from the outside in: the JSON object, its product and version, the platform's entry,
 * then that entry's file name, size and signature. The first one to fail ends the parse through a
 * shared helper, so a returned Release has passed them all.
 */
#include "update/feed.h"

#include "store/settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace update {

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<Release> fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return std::nullopt;
}

} // namespace

std::optional<Release> ParseFeed(const QByteArray& text, int product, const QString& platform,
                                 QString* error) {
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject())
        return fail(error, u"the feed is not a JSON object"_s);
    const QJsonObject feed = doc.object();
    if (feed.value(u"product"_s).toInt(-1) != product)
        return fail(error, u"the feed is for another product"_s);
    const QString versionText = feed.value(u"version"_s).toString();
    // Four decimals are required: "1.0135" goes on and becomes 10135, "1.2" is refused.
    static const QRegularExpression versionForm(u"^\\d{1,4}\\.\\d{4}$"_s);
    if (!versionForm.match(versionText).hasMatch())
        return fail(error, u"the feed's version is not of the form 1.0135"_s);
    const QJsonObject entry = feed.value(platform).toObject();
    if (entry.isEmpty())
        return fail(error, u"the feed has no package for "_s + platform);

    Release release;
    release.version = store::Settings::parseNumber(versionText);
    if (release.version <= 0)
        return fail(error, u"the feed's version is 0"_s);
    release.file = entry.value(u"file"_s).toString();
    // Neither a slash nor a leading dot matches, so "../x" is refused; the updater joins this name
    // to a URL and to a folder path.
    static const QRegularExpression plainName(u"^[A-Za-z0-9][A-Za-z0-9._+-]{0,127}$"_s);
    if (!plainName.match(release.file).hasMatch())
        return fail(error, u"the package name is not a plain file name"_s);
    // JSON numbers are doubles: only whole ones that a qint64 holds exactly are sizes.
    const double size = entry.value(u"size"_s).toDouble(-1);
    // A missing size reads as -1 and fails the lower bound; 12.5 differs from its floor, 12.
    if (!(size >= 1 && size <= 9007199254740992.0) || size != std::floor(size))
        return fail(error, u"the package size is missing"_s);
    release.size = qint64(size);
    // Malformed base64 decodes to an empty array, which the length check then refuses.
    release.signature = QByteArray::fromBase64(entry.value(u"signature"_s).toString().toLatin1(),
                                               QByteArray::AbortOnBase64DecodingErrors);
    if (release.signature.size() != 64)
        return fail(error, u"the package signature is not 64 bytes of base64"_s);
    return release;
}

} // namespace update
