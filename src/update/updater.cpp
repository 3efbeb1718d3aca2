/*
 * Carries out one update check from start to end, blocking until it is done. run() builds the feed
 * URL, fetches and parses the feed, compares versions, fetches the package into memory, checks its
 * length and signature, and then writes it to disk. Both downloads go through fetch(), which
 * reports failure as a null array once the reason is logged. The order matters: the version and
 * size tests come before the package download, and the file is written after the last check.
 */
#include "update/updater.h"

#include "update/feed.h"
#include "update/signature.h"

#include "store/settings.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrlQuery>

namespace update {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 FeedLimit = 64 * 1024;

bool isHttp(const QUrl& url) {
    return url.scheme() == u"http"_s || url.scheme() == u"https"_s;
}

} // namespace

Updater::Updater(QNetworkAccessManager& network, UpdaterOptions options)
    : m_network(network)
    , m_options(std::move(options)) {}

Result Updater::reject(const QString& why) {
    if (log)
        log(u"update refused: "_s + why);
    return {Outcome::Rejected, {}};
}

// Makes the asynchronous request synchronous with a local event loop, so other events of this
// thread can run before it returns.
QByteArray Updater::fetch(const QUrl& url, qint64 limit) {
    QNetworkRequest request(url);
    request.setTransferTimeout(m_options.timeoutMs);
    // Redirects stay on the same scheme and host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply* reply = m_network.get(request);
    QByteArray body;
    bool tooLong = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        // Checked as data arrives, so an overlong body is cut off early. The flag is tested before
        // the network error below, because abort() sets an error of its own that would hide the
        // real reason.
        if (body.size() > limit) {
            tooLong = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Only the finished signal ends the loop, so it is entered only while the reply is still
    // running.
    if (!reply->isFinished())
        loop.exec();
    body += reply->readAll();
    const QString error = reply->errorString();
    const bool failed = reply->error() != QNetworkReply::NoError;
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    reply->deleteLater();
    if (tooLong || body.size() > limit) {
        reject(url.toDisplayString() + u" is longer than expected"_s);
        return {};
    }
    if (failed) {
        reject(url.toDisplayString() + u": "_s + error);
        return {};
    }
    // Without a Content-Length header there is nothing to compare, and the test is skipped.
    if (declared.isValid() && declared.toLongLong() != body.size()) {
        reject(url.toDisplayString() + u" ended early"_s);
        return {};
    }
    // Callers read null as failure, so an empty body must become non-null.
    if (body.isNull())
        body = QByteArray(""); // an empty body is a body
    return body;
}

Result Updater::run() {
    const QString configured = m_options.feedUrl.trimmed();
    if (configured.isEmpty()) {
        if (log)
            log(u"no update feed configured"_s);
        return {Outcome::NoFeed, {}};
    }
    QUrl feedUrl(configured, QUrl::StrictMode);
    if (!feedUrl.isValid() || !(isHttp(feedUrl) || feedUrl.isLocalFile()))
        return reject(u"the feed address is not an http, https or file URL"_s);
    // The items are added to any query the configured address already has; a file URL gets none.
    if (isHttp(feedUrl)) {
        QUrlQuery query(feedUrl);
        query.addQueryItem(u"produs"_s, QString::number(m_options.product));
        query.addQueryItem(u"versiune"_s, store::Settings::formatNumber(m_options.version));
        query.addQueryItem(u"judet"_s, m_options.county);
        query.addQueryItem(u"comuna"_s, m_options.commune);
        feedUrl.setQuery(query);
    }

    const QByteArray feedText = fetch(feedUrl, FeedLimit);
    // fetch() has already logged the reason, so reject() would log a second line.
    if (feedText.isNull())
        return {Outcome::Rejected, {}};
    QString error;
    const std::optional<Release> release = ParseFeed(
        feedText, m_options.product, m_options.windows ? u"windows"_s : u"linux"_s, &error);
    if (!release)
        return reject(error);
    // An equal version counts as up to date: running 10135, a feed at 1.0135 stops here and 1.0136
    // goes on.
    if (release->version <= m_options.version) {
        if (log)
            log(u"up to date: version "_s + store::Settings::formatNumber(m_options.version));
        return {Outcome::UpToDate, {}};
    }
    if (release->size > m_options.maxPackageSize)
        return reject(u"the package is larger than allowed"_s);

    // Resolving replaces the last path segment and drops the query: "a/feed.json?produs=47" with
    // "p.deb" gives "a/p.deb", so county and commune are not sent again.
    const QUrl packageUrl = feedUrl.resolved(QUrl(release->file));
    const QByteArray package = fetch(packageUrl, release->size);
    if (package.isNull())
        return {Outcome::Rejected, {}};
    // fetch() refuses a body above the announced size; this catches a shorter one, such as 100
    // bytes of 123 sent without a declared length.
    if (package.size() != release->size)
        return reject(release->file +
                      u" has %1 bytes instead of %2"_s.arg(package.size()).arg(release->size));
    if (!VerifySignature(package, release->signature, m_options.publicKey))
        return reject(release->file + u": the signature does not match the release key"_s);

    // Verified: now, and only now, a file is written, in one step.
    const QString target = m_options.windows
                               ? m_options.programFolder + u"/UpTerragest.exe"_s
                               : m_options.programFolder + u"/Update/"_s + release->file;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return reject(u"cannot create the folder of "_s + QDir::toNativeSeparators(target));
    // QSaveFile writes to a temporary file and renames it on commit(), so a failed write leaves an
    // earlier package at the target intact.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(package) != package.size() || !out.commit())
        return reject(u"cannot write "_s + QDir::toNativeSeparators(target));
    if (log)
        log(u"version %1 ready: %2"_s.arg(store::Settings::formatNumber(release->version),
                                          QDir::toNativeSeparators(target)));
    return {Outcome::Offered, target};
}

} // namespace update
