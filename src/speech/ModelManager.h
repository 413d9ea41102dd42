#pragma once

#include "base/Error.h"
#include "base/SerialExecutor.h"
#include "base/TaskScope.h"
#include "speech/TranscriptionEngine.h"
#include "speech/WhisperModelInfo.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace scrivo {

class ModelDownloader;

// Tracks which catalogue models are on disk, downloads and deletes them,
// loads one into the engine and unloads it after an idle time. The one owner
// of the model lifecycle: only it downloads. Main thread; disk walks and
// deletes run on a worker of its own.
class ModelManager : public QObject {
    Q_OBJECT
public:
    struct ModelStatus {
        enum class Kind { notDownloaded, downloading, downloaded, loading, loaded, error };
        Kind kind = Kind::notDownloaded;
        double progress = 0;    // downloading
        qint64 sizeBytes = 0;   // downloaded
        QString message;        // error
        bool fileDamaged = false; // error: the model's file is there but cannot be a model
        bool operator==(const ModelStatus &other) const;

        static ModelStatus notDownloaded() { return {}; }
        static ModelStatus downloading(double p) { return {Kind::downloading, p, 0, {}}; }
        static ModelStatus downloaded(qint64 size) { return {Kind::downloaded, 0, size, {}}; }
        static ModelStatus loading() { return {Kind::loading, 0, 0, {}}; }
        static ModelStatus loaded() { return {Kind::loaded, 0, 0, {}}; }
        static ModelStatus error(const QString &m) { return {Kind::error, 0, 0, m}; }
        static ModelStatus damaged(const QString &m) { return {Kind::error, 0, 0, m, true}; }
    };

    ModelManager(QString modelsDirectory, TranscriptionEngine &engine, ModelDownloader *downloader,
                 QObject *parent = nullptr);

    static QString defaultModelsDirectory(); // $XDG_DATA_HOME/Scrivo/Models
    static bool verifyModelFolderIntegrity(const QString &folder);
    static qint64 directorySize(const QString &folder);

    const QMap<QString, ModelStatus> &statuses() const { return m_statuses; }
    ModelStatus status(const QString &id) const { return m_statuses.value(id); }
    // Whether the model's status has been read from disk yet (it is at start, on the disk worker).
    bool knowsStatus(const QString &id) const { return m_statuses.contains(id); }
    int idleUnloadMinutes() const { return m_idleUnloadMinutes; }
    void setIdleUnloadMinutes(int minutes);
    const QString &modelsDirectory() const { return m_modelsDirectory; }

    // Reads the models directory again; a model being loaded, in use or
    // downloaded keeps its status.
    QCoro::Task<void> refreshStatuses();
    QCoro::Task<void> downloadModel(QString id);
    // Downloads the model first when it is not on disk (its status shows the
    // progress); fails with a message that names the model and what to do.
    QCoro::Task<void> loadModel(QString id);
    // Starts loading the model (downloading it first if needed) without
    // waiting, so it is ready when a recording ends; a loadModel meanwhile
    // waits for the same load. Failures show in the model's status.
    void preload(const QString &id);
    void scheduleIdleUnload(const QString &id, std::optional<double> overrideDelaySeconds = std::nullopt);
    QCoro::Task<void> unloadActiveModel();
    QCoro::Task<void> deleteModel(QString id);
    bool isModelAvailableLocally(const QString &id) const;
    // Looks on disk when the status does not already say so; never downloads.
    QCoro::Task<bool> isOnDisk(QString id);
    QList<WhisperModelInfo> downloadedModels() const;
    std::optional<QString> preferredDownloadedMultilingualModelId() const;
    bool hasPendingIdleUnload() const { return m_idleUnloadTimer.isActive(); }
    // While a dictation is under way the model stays: the idle countdown
    // starts when it ends (the delay may be overridden, as above).
    void setDictationUnderWay(bool underWay, std::optional<double> overrideDelaySeconds = std::nullopt);
    bool isDictationUnderWay() const { return m_dictationUnderWay; }
    // "Use the GPU": passed to the engine, and a loaded model is loaded
    // anew (on the engine's worker) when that moves it to another device;
    // during a dictation, once it ends.
    void setUseGpu(bool use);

signals:
    void statusesChanged();
    void idleUnloadMinutesChanged();

private:
    // A download failure followed by what the user can do: retry, or place the
    // named file in the named folder.
    QString withWhatToDo(const QString &id, QString problem) const;
    void setStatus(const QString &id, const ModelStatus &status);
    QCoro::Task<ModelStatus> statusFromDisk(QString id);
    QCoro::Task<void> ensureOnDisk(QString id);
    QCoro::Task<void> runLoad(QString id);
    void applyUseGpu();
    struct Load;
    QHash<QString, std::shared_ptr<Load>> m_loads; // loads in flight, by model id

    QString m_modelsDirectory;
    TranscriptionEngine &m_engine;
    ModelDownloader *m_downloader;
    QMap<QString, ModelStatus> m_statuses;
    QMap<QString, ErrorKind> m_lastDownloadFailure; // why the last download failed, per model
    int m_idleUnloadMinutes = 15;
    bool m_dictationUnderWay = false;
    std::optional<bool> m_pendingUseGpu; // waits for the dictation's end
    QTimer m_idleUnloadTimer;
    SerialExecutor m_disk;
    TaskScope m_tasks; // last, so it goes first: the coroutines end with the manager
};

} // namespace scrivo
