/*
 * Sends one POST and turns whatever happens to it into a reply or a ScrivoError worded for the
 * user. sendPost first refuses private data over plain http, then starts the request with its time
 * limits and size limit, and waits for the reply to finish. Cancellation, the limits and an
 * oversized body each set a flag and abort the reply; after the wait the flags are read before
 * Qt's own error, which would only show the abort. The URL helpers check and shape server
 * addresses.
 */
#include "base/HttpExchange.h"

#include "base/Error.h"

#include <QCoro/QCoroSignal>
#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace scrivo {

namespace {

ScrivoError networkError(const QString &text) { return ScrivoError(ErrorKind::network, text); }

ScrivoError oversizedReply(qint64 limit)
{
    // Whole units, rounded down: 4194304 bytes read as "4 MiB", 524288 as "512 KiB".
    const QString size = limit >= 1024 * 1024 ? QStringLiteral("%1 MiB").arg(limit / (1024 * 1024))
                                               : QStringLiteral("%1 KiB").arg(limit / 1024);
    return networkError(QCoreApplication::translate("HttpExchange", "the reply was larger than %1; Scrivo stopped reading it").arg(size));
}

// Three significant digits at most: 2500 ms gives "2.5", 10000 ms gives "10".
QString seconds(std::chrono::milliseconds limit) { return QString::number(std::chrono::duration<double>(limit).count(), 'g', 3); }

// A phrase in Scrivo's words naming the host at most; never the path, query
// or headers, which may carry a key.
ScrivoError describeTransportFailure(QNetworkReply::NetworkError error, const QString &host)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
        return networkError(QCoreApplication::translate("HttpExchange", "could not connect to %1").arg(host));
    case QNetworkReply::TimeoutError:
    // Qt can report its transfer timeout as a cancelled operation. The aborts sendPost makes
    // itself are sorted out before this function is asked, so they are not mistaken for one.
    case QNetworkReply::OperationCanceledError:
        return networkError(QCoreApplication::translate("HttpExchange", "the request to %1 timed out").arg(host));
    case QNetworkReply::RemoteHostClosedError:
        return networkError(QCoreApplication::translate("HttpExchange", "%1 closed the connection before replying").arg(host));
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::UnknownNetworkError:
        return networkError(QCoreApplication::translate("HttpExchange", "a secure connection to %1 could not be made").arg(host));
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return networkError(QCoreApplication::translate("HttpExchange", "the server redirected the request elsewhere; Scrivo did not follow"));
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return networkError(QCoreApplication::translate("HttpExchange", "the network is not available"));
    default:
        return networkError(QCoreApplication::translate("HttpExchange", "the request to %1 failed (network error %2)").arg(host).arg(int(error)));
    }
}

} // namespace

QString trimSlashes(const QString &text)
{
    // The second loop stops at begin, so text of slashes alone gives an empty string; "//v1/chat/"
    // gives "v1/chat".
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == QLatin1Char('/'))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char('/'))
        --end;
    return text.mid(begin, end - begin);
}

QUrl formUrl(const QString &base, const QString &path)
{
    const QUrl url(base + path, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw networkError(QCoreApplication::translate("HttpExchange", "the server address is not a valid http or https address"));
    return url;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString plainHttpRefusal(const QUrl &url, HttpPost::Privacy privacy)
{
    if (privacy == HttpPost::Privacy::none || url.scheme() != QLatin1String("http") || isLoopbackHost(url.host()))
        return {};
    const QString origin = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                               .toString();
    if (privacy == HttpPost::Privacy::apiKey)
        return QCoreApplication::translate("HttpExchange", "Scrivo sends an API key only over https or to this computer; %1 is plain http, where "
                              "anyone on the network could read the key")
            .arg(origin);
    return QCoreApplication::translate("HttpExchange", "Scrivo sends recordings only over https or to this computer; %1 is plain http, where "
                          "anyone on the network could listen")
        .arg(origin);
}

// A coroutine: post and cancel are taken by value and live in its frame across the wait, but
// network is a reference and must outlive the exchange.
QCoro::Task<HttpReply> sendPost(QNetworkAccessManager &network, HttpPost post, CancellationToken cancel)
{
    if (cancel.isCancelled())
        throw CancelledError();
    if (const QString refusal = plainHttpRefusal(post.url, post.privacy); !refusal.isEmpty())
        throw networkError(refusal);
    QNetworkRequest request(post.url);
    for (const auto &[name, value] : post.headers)
        request.setRawHeader(name, value);
    request.setTransferTimeout(int(post.timeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    QPointer<QNetworkReply> reply = network.post(request, post.body);
    // Releases the reply on every way out, throws included. It is deleted later, not at once,
    // because the coroutine may be resumed from within the reply's own finished signal.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply.data(), [](QNetworkReply *r) { r->deleteLater(); });
    bool cancelled = false;
    auto registration = cancel.onCancel([&cancelled, reply] {
        // The flag is set before the abort, which can emit finished and resume the coroutine
        // inside that very call. The time limits and the size check keep the same order.
        cancelled = true;
        if (QNetworkReply *r = reply.data())
            r->abort();
    });

    // The time limits: a connection that is not made, an answer that does not come.
    enum class Limit { none, connect, total } expired = Limit::none;
    QTimer connectLimit, totalLimit;
    for (auto [timer, ms, limit] : {std::tuple{&connectLimit, post.connectTimeout, Limit::connect},
                                    std::tuple{&totalLimit, post.totalTimeout, Limit::total}}) {
        // Zero means no limit of its own, so the timer is never started and expired cannot take
        // this value.
        if (ms <= std::chrono::milliseconds(0))
            continue;
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, reply, [&expired, limit, r = reply.data()] {
            expired = limit;
            r->abort();
        });
        timer->start(ms);
    }
    // Bytes of the request leaving, or an answer arriving, mean the connection stands.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&connectLimit](qint64 sent, qint64) {
        // A progress report of zero bytes does not yet show a connection.
        if (sent > 0)
            connectLimit.stop();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&connectLimit] { connectLimit.stop(); });

    // Read as it arrives so an oversized reply is stopped early; the body of
    // a refusal is never wanted.
    QByteArray body;
    bool oversized = false;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&body, &oversized, limit = post.maxReplyBytes, r = reply.data()] {
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 400) {
            // Queued: aborting inside readyRead makes Qt report the error twice.
            QMetaObject::invokeMethod(r, &QNetworkReply::abort, Qt::QueuedConnection);
            return;
        }
        // A missing status reads as 0 and ends here as well, as does a redirect: only a 2xx body
        // is collected.
        if (status < 200 || status > 299)
            return;
        body += r->readAll();
        // Checked after each chunk, so the body may briefly pass the limit by what had arrived. A
        // body of exactly the limit is accepted.
        if (body.size() > limit) {
            oversized = true;
            r->abort();
        }
    });

    // The reply may have finished already, for instance by a cancel that ran the callback at once;
    // waiting then would miss the signal.
    if (!reply->isFinished())
        co_await qCoro(reply.data(), &QNetworkReply::finished);
    // From here on a cancel no longer touches the reply or the flag in this frame.
    registration.reset();
    QObject::disconnect(reply, nullptr, nullptr, nullptr); // the handlers above point into this frame
    connectLimit.stop();
    totalLimit.stop();

    const QString host = post.url.host();
    // Cancellation comes first, so a caller who cancelled gets CancelledError even if a limit was
    // hit as well.
    if (cancelled)
        throw CancelledError();
    if (oversized)
        throw oversizedReply(post.maxReplyBytes);
    if (expired == Limit::connect)
        throw networkError(QCoreApplication::translate("HttpExchange", "could not connect to %1 within %2 s").arg(host, seconds(post.connectTimeout)));
    if (expired == Limit::total)
        throw networkError(QCoreApplication::translate("HttpExchange", "%1 did not answer within %2 s").arg(host, seconds(post.totalTimeout)));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means no HTTP answer came; only then does Qt's error alone decide the message.
    if (!status.isValid()) {
        if (reply->error() != QNetworkReply::NoError)
            throw describeTransportFailure(reply->error(), host);
        throw networkError(QCoreApplication::translate("HttpExchange", "%1 did not answer in HTTP").arg(host));
    }
    HttpReply result{status.toInt(), {}};
    // A redirect still visible here was not followed, whatever the reason, so the error code is
    // passed in just to pick that wording.
    if (result.statusCode >= 300 && result.statusCode <= 399)
        throw describeTransportFailure(QNetworkReply::InsecureRedirectError, host);
    // Returned before the error check below: Qt also reports a status such as 401 as an error, and
    // the caller would get an exception in place of the status code.
    if (result.statusCode < 200 || result.statusCode > 299)
        co_return result;
    // A 2xx status can still come with a broken transfer; the partial body is then dropped.
    if (reply->error() != QNetworkReply::NoError)
        throw describeTransportFailure(reply->error(), host);
    // Takes what the handler had not yet read, so the limit is checked once more.
    body += reply->readAll();
    if (body.size() > post.maxReplyBytes)
        throw oversizedReply(post.maxReplyBytes);
    result.body = std::move(body);
    co_return result;
}

} // namespace scrivo
