#pragma once

#include "base/Cancellation.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QUrl>

#include <chrono>
#include <utility>

class QNetworkAccessManager;

namespace scrivo {

inline constexpr qint64 maxReplyBytes = 4 * 1024 * 1024;

// How Scrivo talks HTTP to the servers the user names (cleanup providers,
// transcription servers): one POST, redirects only to the same origin (so a
// key never reaches another host), a bounded reply, time limits, prompt abort
// on cancellation.
struct HttpPost {
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers; // in sending order
    QByteArray body;
    // No byte in either direction for this long: the request has stalled.
    std::chrono::milliseconds timeout{60000};
    // Connected and the request on its way within this long (0: no own limit).
    std::chrono::milliseconds connectTimeout{0};
    // The whole exchange within this long (0: no limit beyond the stall limit).
    std::chrono::milliseconds totalTimeout{0};
    qint64 maxReplyBytes = scrivo::maxReplyBytes;
    // What the request carries that must not cross a network in clear text:
    // set, it goes out only over https or to this computer.
    enum class Privacy { none, apiKey, recording } privacy = Privacy::none;
};

struct HttpReply {
    int statusCode = 0;
    QByteArray body; // empty unless the status is 2xx
};

// Throws ScrivoError (ErrorKind::network) for transport failures, a
// refused plain http address, a reply that is not HTTP or too large, and
// CancelledError when cancelled. The body of a non-2xx reply is not read.
QCoro::Task<HttpReply> sendPost(QNetworkAccessManager &network, HttpPost post, CancellationToken cancel);

// Forms `base` + `path` into an http(s) URL, or throws.
QUrl formUrl(const QString &base, const QString &path);
// Removes every "/" from both ends.
QString trimSlashes(const QString &text);
// localhost or a loopback address: traffic that never leaves this computer.
bool isLoopbackHost(const QString &host);
// Why `post` may not go to its address in clear text; empty when it may.
QString plainHttpRefusal(const QUrl &url, HttpPost::Privacy privacy);

} // namespace scrivo
