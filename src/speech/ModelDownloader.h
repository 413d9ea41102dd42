#pragma once

#include "speech/ModelFiles.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace scrivo {

// Downloads a model variant's ggml file into its folder: into a ".part" file
// beside the target, resumed with a Range request after an interruption,
// checked against its SHA-1, then renamed into place. Main thread.
class ModelDownloader {
public:
    using ProgressHandler = std::function<void(double)>;
    using Catalog = std::function<std::optional<ModelFiles::RemoteFile>(const QString &)>;
    explicit ModelDownloader(QNetworkAccessManager &network);
    ~ModelDownloader();

    // Returns the model's folder. A second call for an id that is already
    // downloading waits for the first and shares its outcome.
    QCoro::Task<QString> download(QString modelId, QString modelsDirectory, ProgressHandler progress);

    Catalog catalog = ModelFiles::remoteFile; // replaceable for tests
    std::chrono::milliseconds stallTimeout{30000};
    // A server that drips a few bytes now and then is stalled too: less than
    // this many bytes in any `stallTimeout` counts as a stall.
    qint64 minimumBytesPerStallWindow = 16 * 1024;
    int maxAttempts = 4;

private:
    struct InFlight;
    QCoro::Task<QString> run(QString modelId, QString modelsDirectory, ProgressHandler progress);

    QNetworkAccessManager &m_network;
    QHash<QString, std::shared_ptr<InFlight>> m_inFlight;
};

} // namespace scrivo
