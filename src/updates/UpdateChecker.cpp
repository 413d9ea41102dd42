/*
 * Fetches the release feed over https and turns what happens into an UpdateCheckResult. check()
 * first settles a missing feed address, an address that is not https and a current version it
 * cannot parse, then collects the answer in memory under two time limits and a size limit. An
 * answer without an HTTP or network error goes to ReleaseFeed::verify(), and the verified version
 * is compared with the current one. The flags tooLarge and overTime carry the reason for an abort
 * past the wait, and the order of the tests there decides which problem is reported.
 */
#include "updates/UpdateChecker.h"

#include "base/Error.h"
#include "base/Logging.h"

#include <QCoro/QCoroSignal>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace scrivo {

UpdateSource UpdateSource::builtIn()
{
    return {QUrl(QStringLiteral(SCRIVO_UPDATE_FEED_URL)),
            QByteArray::fromBase64(QByteArrayLiteral(SCRIVO_UPDATE_PUBLIC_KEY))};
}

UpdateChecker::UpdateChecker(QNetworkAccessManager &network, UpdateSource source, QString currentVersion, int timeoutMs,
                             int totalLimitMs)
    : m_network(network), m_source(std::move(source)), m_currentVersion(std::move(currentVersion)), m_timeoutMs(timeoutMs),
      m_totalLimitMs(totalLimitMs)
{
}

namespace {

// Every failed result of check() is made here, so each one is also logged.
UpdateCheckResult failure(const QString &problem)
{
    qCWarning(lcUpdates).noquote() << "Update check failed:" << problem;
    return {UpdateCheckResult::Outcome::failed, std::nullopt, problem};
}

// check() handles its own aborts and HTTP statuses before it calls this. A cancelled request is
// therefore taken for the transfer timeout, and 15000 ms is shown as "15 s".
QString transportProblem(QNetworkReply::NetworkError error, const QString &host, int timeoutMs)
{
    switch (error) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return QCoreApplication::translate("UpdateChecker", "timed out after %1 s").arg(timeoutMs / 1000);
    case QNetworkReply::SslHandshakeFailedError:
        return QCoreApplication::translate("UpdateChecker", "the secure connection to %1 could not be verified").arg(host);
    case QNetworkReply::InsecureRedirectError:
        return QCoreApplication::translate("UpdateChecker", "the feed redirected to an address that is not https");
    default:
        return QCoreApplication::translate("UpdateChecker", "could not connect to %1").arg(host);
    }
}

} // namespace

QCoro::Task<UpdateCheckResult> UpdateChecker::check()
{
    // Copies, because the checker may be gone by the time the wait ends: nothing after the
    // co_await reads a member.
    const UpdateSource source = m_source;
    const QString currentText = m_currentVersion;
    const int timeoutMs = m_timeoutMs;
    const int totalLimitMs = m_totalLimitMs;
    if (!source.isConfigured())
        co_return UpdateCheckResult{UpdateCheckResult::Outcome::fromPackageManager, std::nullopt, {}};
    if (source.feed.scheme() != QLatin1String("https") || source.feed.host().isEmpty())
        co_return failure(QCoreApplication::translate("UpdateChecker", "the feed address is not an https address"));
    // Parsed before the request is sent: without a current version there would be nothing to
    // compare the feed with.
    const auto current = VersionNumber::parse(currentText);
    if (!current)
        co_return failure(QCoreApplication::translate("UpdateChecker", "this copy's version \"%1\" is not a version number").arg(currentText));

    QNetworkRequest request(source.feed);
    request.setTransferTimeout(timeoutMs);
    // Redirects from https to https are followed; one to plain http ends in InsecureRedirectError.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Scrivo/%1").arg(currentText));
    QPointer<QNetworkReply> reply = m_network.get(request);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply.data(), [](QNetworkReply *r) { r->deleteLater(); });
    bool tooLarge = false;
    QByteArray body;
    // The size is tested as data arrives, so an oversized answer is cut off during the download:
    // more than 262144 bytes aborts it.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        if (body.size() > ReleaseFeed::maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    bool overTime = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        overTime = true;
        reply->abort();
    });
    deadline.start(totalLimitMs);
    // A reply that has already finished will not emit finished again, and waiting for it would
    // never end.
    if (reply->isRunning())
        co_await qCoro(reply.data(), &QNetworkReply::finished);
    deadline.stop();
    if (!reply)
        co_return failure(QCoreApplication::translate("UpdateChecker", "the check was stopped"));
    // Must come before the look at reply->error(): abort() leaves OperationCanceledError there,
    // which transportProblem() would report as the other time limit. The same holds for tooLarge.
    if (overTime)
        co_return failure(QCoreApplication::translate("UpdateChecker", "the server took longer than %1 s in all to answer; try again later")
                              .arg(totalLimitMs / 1000.0));
    // Picks up bytes that no readyRead delivered. An aborted reply is closed and has nothing to
    // read.
    if (reply->isOpen())
        body += reply->readAll();
    const QString host = source.feed.host();
    if (tooLarge)
        co_return failure(QCoreApplication::translate("UpdateChecker", "the release information is malformed (it is larger than %1 KiB)").arg(ReleaseFeed::maxBytes / 1024));
    // 0 means that no HTTP status arrived, and the network error below explains why. A status such
    // as 404 also sets reply->error(), so testing that first would give "could not connect".
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && status != 200)
        co_return failure(QCoreApplication::translate("UpdateChecker", "the server answered %1").arg(status));
    if (reply->error() != QNetworkReply::NoError)
        co_return failure(transportProblem(reply->error(), host, timeoutMs));

    try {
        Release release = ReleaseFeed::verify(body, source.publicKey);
        // Worked out before the release is moved into the result. An equal or older announced
        // version counts as up to date.
        const bool newer = release.version > *current;
        qCDebug(lcUpdates).noquote() << "Release feed verified:" << release.version.text() << (newer ? "is newer" : "is not newer");
        co_return UpdateCheckResult{newer ? UpdateCheckResult::Outcome::updateAvailable : UpdateCheckResult::Outcome::upToDate,
                                    std::move(release), {}};
    } catch (const ScrivoError &error) {
        co_return failure(error.description());
    }
}

} // namespace scrivo
