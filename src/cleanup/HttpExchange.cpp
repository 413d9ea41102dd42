/*
 * Sends one JSON POST and turns its outcome into a reply or an exception. postJson() collects the
 * body as it arrives, while cancellation and the size limit both end the transfer through abort()
 * and leave a flag behind. After the wait those flags are checked before the reply's own error,
 * because an abort looks the same to Qt whatever caused it. formUrl() and trimSlashes() prepare
 * addresses for the callers.
 */
#include "cleanup/HttpExchange.h"

#include "cleanup/PostProcessor.h"

#include <QCoro/QCoroSignal>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace scrivo {

namespace {

// Qt's own error codes are zero or positive, so the negative ones used here (-2 and -3) cannot
// collide with them.
ScrivoError networkError(int code, const QString &text) { return ScrivoError(QStringLiteral("Scrivo.Network"), code, text); }

ScrivoError oversizedReply()
{
    // The limit is shown in whole MiB: 4194304 / 1048576 gives 4.
    return networkError(-2, QCoreApplication::translate("HttpExchange", "the reply was larger than %1 MiB; Scrivo stopped reading it")
                                .arg(maxReplyBytes / (1024 * 1024)));
}

// A phrase in Scrivo's words naming the host at most; never the path, query
// or headers, which may carry a key.
ScrivoError describeTransportFailure(QNetworkReply::NetworkError error, const QString &host)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
        return networkError(error, QCoreApplication::translate("HttpExchange", "could not connect to %1").arg(host));
    // A transfer timeout can surface as OperationCanceledError, so both codes read as a timeout. A
    // cancellation by the caller does not get here, since postJson() throws CancelledError first.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return networkError(error, QCoreApplication::translate("HttpExchange", "the request to %1 timed out").arg(host));
    case QNetworkReply::RemoteHostClosedError:
        return networkError(error, QCoreApplication::translate("HttpExchange", "%1 closed the connection before replying").arg(host));
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::UnknownNetworkError:
        return networkError(error, QCoreApplication::translate("HttpExchange", "a secure connection to %1 could not be made").arg(host));
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return networkError(error, QCoreApplication::translate("HttpExchange", "the server redirected the request elsewhere; Scrivo did not follow"));
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return networkError(error, QCoreApplication::translate("HttpExchange", "the network is not available"));
    default:
        return networkError(error, QCoreApplication::translate("HttpExchange", "the request to %1 failed (network error %2)").arg(host).arg(int(error)));
    }
}

} // namespace

QString trimSlashes(const QString &text)
{
    // Narrows a half-open range from both sides: "//v1/" ends with begin 2 and end 4, giving "v1".
    // Text made only of slashes gives an empty string, and slashes in the middle stay.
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
        throw networkError(-3, QCoreApplication::translate("HttpExchange", "the server address is not a valid http or https address"));
    return url;
}

QCoro::Task<HttpReply> postJson(QNetworkAccessManager &network, HttpPost post, CancellationToken cancel)
{
    if (cancel.isCancelled())
        throw CancelledError();
    QNetworkRequest request(post.url);
    for (const auto &[name, value] : post.headers)
        request.setRawHeader(name, value);
    request.setTransferTimeout(post.timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    QPointer<QNetworkReply> reply = network.post(request, post.body);
    // Deletion is deferred because the coroutine may resume from inside the reply's finished
    // signal, where deleting the sender at once would be unsafe.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply.data(), [](QNetworkReply *r) { r->deleteLater(); });
    bool cancelled = false;
    // The callback writes to a local of this coroutine, so the registration has to be dropped
    // before the frame ends. The QPointer covers a reply that was destroyed earlier.
    auto registration = cancel.onCancel([&cancelled, reply] {
        cancelled = true;
        if (QNetworkReply *r = reply.data())
            r->abort();
    });

    // Read as it arrives so an oversized reply is stopped early.
    QByteArray body;
    bool oversized = false;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&body, &oversized, r = reply.data()] {
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The body of an error status is left unread, so it never counts towards the limit.
        if (status < 200 || status > 299)
            return;
        body += r->readAll();
        // Exactly 4194304 bytes still pass; one more aborts the transfer.
        if (body.size() > maxReplyBytes) {
            oversized = true;
            r->abort();
        }
    });

    // A reply that has already finished will not emit the signal again, so awaiting it would hang.
    if (!reply->isFinished())
        co_await qCoro(reply.data(), &QNetworkReply::finished);
    registration.reset();

    if (cancelled)
        throw CancelledError();
    if (oversized)
        throw oversizedReply();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP response arrived: a transport error explains why, and anything else
    // is an invalid response.
    if (!status.isValid()) {
        if (reply->error() != QNetworkReply::NoError)
            throw describeTransportFailure(reply->error(), post.url.host());
        throw PostProcessingError::invalidResponse();
    }
    HttpReply result{status.toInt(), {}};
    // Comes before the error check because Qt also reports statuses such as 401 as reply errors;
    // the caller gets the status code with an empty body instead of an exception.
    if (result.statusCode < 200 || result.statusCode > 299)
        co_return result;
    // A 2xx status only proves that the headers came; a connection lost during the body ends here,
    // so a partial body is not returned.
    if (reply->error() != QNetworkReply::NoError)
        throw describeTransportFailure(reply->error(), post.url.host());
    // Picks up bytes not yet taken by the readyRead handler, which is why the limit is tested once
    // more.
    body += reply->readAll();
    if (body.size() > maxReplyBytes)
        throw oversizedReply();
    result.body = std::move(body);
    co_return result;
}

} // namespace scrivo
