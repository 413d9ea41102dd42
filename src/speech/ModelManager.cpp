#include "speech/ModelManager.h"

#include "base/Error.h"
#include "speech/ModelDownloader.h"
#include "speech/ModelFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace scrivo {

bool ModelManager::ModelStatus::operator==(const ModelStatus &other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::downloading: return progress == other.progress;
    case Kind::downloaded: return sizeBytes == other.sizeBytes;
    case Kind::error: return message == other.message;
    default: return true;
    }
}

ModelManager::ModelManager(QString modelsDirectory, TranscriptionEngine &engine, ModelDownloader *downloader,
                           QObject *parent)
    : QObject(parent), m_modelsDirectory(std::move(modelsDirectory)), m_engine(engine), m_downloader(downloader)
{
    m_idleUnloadTimer.setSingleShot(true);
    m_idleUnloadTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_idleUnloadTimer, &QTimer::timeout, this, [this] { unloadActiveModel(); });
    refreshStatuses();
}

QString ModelManager::defaultModelsDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Scrivo/Models");
}

bool ModelManager::verifyModelFolderIntegrity(const QString &folder)
{
    return QFileInfo::exists(folder) && ModelFiles::modelFileIn(folder).has_value();
}

qint64 ModelManager::directorySize(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

void ModelManager::setIdleUnloadMinutes(int minutes)
{
    m_idleUnloadMinutes = minutes;
    emit idleUnloadMinutesChanged();
}

void ModelManager::setStatus(const QString &id, const ModelStatus &status)
{
    m_statuses.insert(id, status);
    emit statusesChanged();
}

ModelManager::ModelStatus ModelManager::statusFromDisk(const QString &id) const
{
    const auto folder = ModelFiles::localModelFolder(id, m_modelsDirectory);
    if (folder && verifyModelFolderIntegrity(*folder))
        return ModelStatus::downloaded(directorySize(*folder));
    return ModelStatus::notDownloaded();
}

void ModelManager::refreshStatuses()
{
    using K = ModelStatus::Kind;
    for (const auto &info : WhisperModelInfo::catalog()) {
        const K kind = m_statuses.value(info.id).kind;
        if (m_statuses.contains(info.id) && (kind == K::loading || kind == K::loaded || kind == K::downloading))
            continue;
        m_statuses.insert(info.id, statusFromDisk(info.id));
    }
    emit statusesChanged();
}

QCoro::Task<void> ModelManager::downloadModel(QString id)
{
    setStatus(id, ModelStatus::downloading(0));
    QPointer<ModelManager> self(this);
    try {
        if (!m_downloader)
            throw ScrivoError(QStringLiteral("Scrivo.Download"), 0, QStringLiteral("Downloads are not available."));
        ModelDownloader::ProgressHandler progress = [self, id](double fraction) {
            QMetaObject::invokeMethod(qApp, [self, id, fraction] {
                if (self && self->status(id).kind == ModelStatus::Kind::downloading)
                    self->setStatus(id, ModelStatus::downloading(fraction));
            }, Qt::QueuedConnection);
        };
        QCoro::Task<QString> downloading = m_downloader->download(id, m_modelsDirectory, progress);
        co_await downloading;
        if (!self)
            co_return;
        setStatus(id, statusFromDisk(id));
        refreshStatuses();
    } catch (...) {
        if (self)
            self->setStatus(id, ModelStatus::error(describeError(std::current_exception())));
    }
}

QCoro::Task<void> ModelManager::loadModel(QString id)
{
    setStatus(id, ModelStatus::loading());
    try {
        co_await m_engine.loadModel(id);
    } catch (...) {
        setStatus(id, ModelStatus::error(describeError(std::current_exception())));
        throw;
    }
    for (auto it = m_statuses.begin(); it != m_statuses.end(); ++it)
        if (it.key() != id && it.value().kind == ModelStatus::Kind::loaded)
            it.value() = statusFromDisk(it.key());
    setStatus(id, ModelStatus::loaded());
    scheduleIdleUnload(id);
}

void ModelManager::scheduleIdleUnload(const QString &, std::optional<double> overrideDelaySeconds)
{
    m_idleUnloadTimer.stop();
    double delay = 0;
    if (overrideDelaySeconds) {
        delay = *overrideDelaySeconds;
    } else {
        if (m_idleUnloadMinutes < 1)
            return;
        delay = m_idleUnloadMinutes * 60.0;
    }
    m_idleUnloadTimer.start(std::chrono::milliseconds(qint64(std::max(0.0, delay) * 1000.0)));
}

QCoro::Task<void> ModelManager::unloadActiveModel()
{
    m_idleUnloadTimer.stop();
    QPointer<ModelManager> self(this);
    co_await m_engine.unloadModel();
    if (!self)
        co_return;
    for (auto it = m_statuses.begin(); it != m_statuses.end(); ++it)
        if (it.value().kind == ModelStatus::Kind::loaded)
            it.value() = statusFromDisk(it.key());
    emit statusesChanged();
}

QCoro::Task<void> ModelManager::deleteModel(QString id)
{
    if (status(id).kind == ModelStatus::Kind::loaded)
        co_await unloadActiveModel();
    if (const auto folder = ModelFiles::localModelFolder(id, m_modelsDirectory))
        QDir(*folder).removeRecursively();
    setStatus(id, ModelStatus::notDownloaded());
}

bool ModelManager::isModelAvailableLocally(const QString &id) const
{
    const auto kind = status(id).kind;
    return m_statuses.contains(id)
           && (kind == ModelStatus::Kind::downloaded || kind == ModelStatus::Kind::loading || kind == ModelStatus::Kind::loaded);
}

QList<WhisperModelInfo> ModelManager::downloadedModels() const
{
    QList<WhisperModelInfo> result;
    for (const auto &info : WhisperModelInfo::catalog())
        if (isModelAvailableLocally(info.id))
            result.append(info);
    return result;
}

std::optional<QString> ModelManager::preferredDownloadedMultilingualModelId() const
{
    for (const char *id : {"openai_whisper-large-v3_turbo", "openai_whisper-large-v3-v20240930_turbo_632MB",
                           "openai_whisper-small_216MB", "openai_whisper-base"})
        if (isModelAvailableLocally(QString::fromLatin1(id)))
            return QString::fromLatin1(id);
    return std::nullopt;
}

} // namespace scrivo
