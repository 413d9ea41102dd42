#pragma once

#include "updates/VersionNumber.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace scrivo {

// What a release feed announces.
struct Release {
    VersionNumber version;
    QString notes;     // plain text
    QUrl downloadPage; // https
};

// The signed release feed: a JSON document
//   {"format": 2, "release": "<release JSON>", "signature": "<base64>"}
// where "release" is the exact text that was signed, an object
//   {"version": "1.2.0", "notes": "…", "downloadPage": "https://…"}
// and "signature" the Ed25519 signature of its UTF-8 bytes.
namespace ReleaseFeed {

inline constexpr int format = 2;
inline constexpr qsizetype maxBytes = 256 * 1024;

// The release, once the signature is checked against `publicKey` (32 raw
// bytes). Throws ScrivoError with a phrase that completes "Could not check
// for updates: …" when the document is malformed or not signed with that key.
Release verify(const QByteArray &document, const QByteArray &publicKey);

// The feed document for `releaseJson`, signed with a 32-byte Ed25519 private
// key (the release tooling and tests).
QByteArray sign(const QByteArray &releaseJson, const QByteArray &privateKey);

} // namespace ReleaseFeed

} // namespace scrivo
