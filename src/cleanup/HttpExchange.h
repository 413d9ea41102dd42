#pragma once

#include "base/Cancellation.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QUrl>

#include <utility>

class QNetworkAccessManager;

namespace scrivo {

// How the provider clients talk HTTP: one POST of a JSON body, redirects only
// to the same origin (so a key never reaches another host), a bounded reply,
// prompt abort on cancellation.
struct HttpPost {
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers; // in sending order
    QByteArray body;
    int timeoutMs = 60000;
};

struct HttpReply {
    int statusCode = 0;
    QByteArray body; // empty unless the status is 2xx
};

inline constexpr qint64 maxReplyBytes = 4 * 1024 * 1024;

// Throws ScrivoError (domain "Scrivo.Network") for transport failures,
// CancelledError when cancelled, PostProcessingError::invalidResponse when the
// reply is not HTTP. The body of a non-2xx reply is not read.
QCoro::Task<HttpReply> postJson(QNetworkAccessManager &network, HttpPost post, CancellationToken cancel);

// Forms `base` + `path` into an http(s) URL, or throws invalidResponse.
QUrl formUrl(const QString &base, const QString &path);
// Removes every "/" from both ends.
QString trimSlashes(const QString &text);

} // namespace scrivo
