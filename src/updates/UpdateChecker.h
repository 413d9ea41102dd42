#pragma once

#include "updates/ReleaseFeed.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace scrivo {

// Where releases are announced: a feed address and the Ed25519 public key
// (32 raw bytes) that signs it. Without a feed address, updates come from the
// package manager that installed Scrivo.
struct UpdateSource {
    QUrl feed;
    QByteArray publicKey;

    bool isConfigured() const { return !feed.isEmpty(); }
    // The build's own settings (SCRIVO_UPDATE_FEED_URL, SCRIVO_UPDATE_PUBLIC_KEY).
    static UpdateSource builtIn();
};

struct UpdateCheckResult {
    enum class Outcome { updateAvailable, upToDate, fromPackageManager, failed };
    Outcome outcome = Outcome::failed;
    std::optional<Release> release; // the announced release, when one was read
    QString problem;                // for a failed check: completes "Could not check for updates: …"
};

// Reads the signed feed over HTTPS and compares its version with this one.
// It never downloads or runs anything else.
class UpdateChecker {
public:
    // `timeoutMs` bounds silence; `totalLimitMs` the whole exchange, so a
    // server that sends a byte now and then cannot keep the check open.
    UpdateChecker(QNetworkAccessManager &network, UpdateSource source, QString currentVersion, int timeoutMs = 15000,
                  int totalLimitMs = 30000);

    const UpdateSource &source() const { return m_source; }
    const QString &currentVersion() const { return m_currentVersion; }
    // Never throws: every failure is a result.
    QCoro::Task<UpdateCheckResult> check();

private:
    QNetworkAccessManager &m_network;
    UpdateSource m_source;
    QString m_currentVersion;
    int m_timeoutMs;
    int m_totalLimitMs;
};

} // namespace scrivo
