/*
 * Keeps a status for each model id and runs the slow work behind it: looking at the disk,
 * downloading, loading into the engine and unloading after idle time. A load passes from loadModel
 * through runLoad to ensureOnDisk, which starts downloadModel when no usable file is found;
 * downloadModel reports its outcome through m_statuses, not by an exception. Statuses can change
 * during any co_await, so several methods read them again before overwriting them. A dictation
 * under way holds back both the idle countdown and a changed GPU setting until it ends.
 */
#include "speech/ModelManager.h"

#include "base/Error.h"
#include "base/Logging.h"
#include "base/Notifier.h"
#include "speech/ModelDownloader.h"
#include "speech/ModelFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QCoreApplication>
#include <QPointer>
#include <QStandardPaths>

namespace scrivo {

// Compares just the field that belongs to the kind: two downloading statuses differ by progress,
// while two loading ones are equal whatever their other fields hold.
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
    // One expiry means one unload; the next countdown starts after a load or at the end of a
    // dictation.
    m_idleUnloadTimer.setSingleShot(true);
    m_idleUnloadTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_idleUnloadTimer, &QTimer::timeout, this, [this] { unloadActiveModel(); });
    // The scan finishes later, after the constructor has returned. Until then m_statuses may lack
    // an id, which isModelAvailableLocally treats as not available.
    refreshStatuses();
}

QString ModelManager::defaultModelsDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Scrivo/Models");
}

bool ModelManager::verifyModelFolderIntegrity(const QString &folder)
{
    // No id is passed, so any *.bin with a ggml header counts, whatever its name. Nothing beyond
    // the header is checked.
    return QFileInfo::exists(folder) && ModelFiles::modelFileIn(folder).has_value();
}

qint64 ModelManager::directorySize(const QString &folder)
{
    qint64 total = 0;
    // Counts every file below the folder, subfolders included, not just the model file. A missing
    // folder gives 0.
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

void ModelManager::setIdleUnloadMinutes(int minutes)
{
    // A countdown already running keeps its length; the new value is used from the next
    // scheduleIdleUnload call.
    m_idleUnloadMinutes = minutes;
    emit idleUnloadMinutesChanged();
}

void ModelManager::setStatus(const QString &id, const ModelStatus &status)
{
    // Emits on each call, even for an equal status. Code that changes several entries together
    // inserts into m_statuses directly and emits once at the end.
    m_statuses.insert(id, status);
    emit statusesChanged();
}

namespace {

// Why the model's own file, present on disk, cannot be used; none when there is no such file.
std::optional<QString> damagedFileProblem(const QString &id, const QString &modelsDirectory)
{
    const auto folder = ModelFiles::localModelFolder(id, modelsDirectory);
    return folder ? ModelFiles::damagedFileProblem(id, *folder) : std::nullopt;
}

// Uses only its arguments and the disk, so it can run inside an m_disk job without reaching into
// the manager. A usable model is looked for first, and damage is reported only when there is none.
// The message may dereference folder and remoteFile(id) unchecked, because damage has a value only
// when both exist.
ModelManager::ModelStatus diskStatus(const QString &id, const QString &modelsDirectory)
{
    const auto folder = ModelFiles::localModelFolder(id, modelsDirectory);
    if (folder && ModelManager::verifyModelFolderIntegrity(*folder))
        return ModelManager::ModelStatus::downloaded(ModelManager::directorySize(*folder));
    // A file put there by hand or cut short is there, but not a model: say so.
    if (const auto damage = damagedFileProblem(id, modelsDirectory))
        return ModelManager::ModelStatus::damaged(
            QCoreApplication::translate("ModelManager", "The model file %1 is damaged (%2). Download the model again, or "
                                                        "replace the file with a good copy.")
                .arg(QDir(*folder).filePath(ModelFiles::remoteFile(id)->fileName), *damage));
    return ModelManager::ModelStatus::notDownloaded();
}

// These kinds hold knowledge the disk cannot give: a loaded model looks merely downloaded there,
// and one being downloaded looks absent. A disk scan must therefore not replace them.
bool keepsItsStatus(ModelManager::ModelStatus::Kind kind)
{
    using K = ModelManager::ModelStatus::Kind;
    return kind == K::loading || kind == K::loaded || kind == K::downloading;
}

} // namespace

QCoro::Task<ModelManager::ModelStatus> ModelManager::statusFromDisk(QString id)
{
    // The job captures copies of the id and the directory instead of this, so it does not depend
    // on the manager's members while it runs.
    QCoro::Task<ModelStatus> reading = m_disk.run([id, directory = m_modelsDirectory] { return diskStatus(id, directory); });
    co_return co_await reading;
}

QCoro::Task<void> ModelManager::refreshStatuses()
{
    // The whole catalogue is read in one job into a separate map; m_statuses is touched only after
    // the co_await.
    QCoro::Task<QMap<QString, ModelStatus>> scanning = m_tasks(m_disk.run([directory = m_modelsDirectory] {
        QMap<QString, ModelStatus> found;
        for (const auto &info : WhisperModelInfo::catalog())
            found.insert(info.id, diskStatus(info.id, directory));
        return found;
    }));
    const QMap<QString, ModelStatus> found = co_await scanning;
    // Merges instead of replacing the map, since a load or download may have begun during the
    // scan. A model that turned to loading meanwhile stays so, while an old error gives way to
    // what the disk shows.
    for (auto it = found.begin(); it != found.end(); ++it)
        if (!m_statuses.contains(it.key()) || !keepsItsStatus(m_statuses.value(it.key()).kind))
            m_statuses.insert(it.key(), it.value());
    emit statusesChanged();
}

QString ModelManager::withWhatToDo(const QString &id, QString problem) const
{
    // The problem text becomes a sentence of its own before the advice is appended: "timed out"
    // turns into "timed out. Connect to the network ...".
    if (!problem.endsWith(QLatin1Char('.')))
        problem += QLatin1Char('.');
    const auto remote = ModelFiles::remoteFile(id);
    const auto folder = ModelFiles::localModelFolder(id, m_modelsDirectory);
    // Without a catalogue entry or a folder there is no file name or place to suggest, so the
    // advice stops at trying again.
    if (!remote || !folder)
        return problem + QLatin1Char(' ') + QCoreApplication::translate("ModelManager", "Connect to the network and try again.");
    return problem + QLatin1Char(' ')
           + QCoreApplication::translate("ModelManager", "Connect to the network and try again, or download %1 "
                                                         "yourself and put it in the folder %2.")
                 .arg(remote->fileName, *folder);
}

// A failed download does not throw: it ends as an error status, with its kind in
// m_lastDownloadFailure, and callers have to look there. Only TaskScope::OwnerGone passes through
// to them.
QCoro::Task<void> ModelManager::downloadModel(QString id)
{
    // Must be read before the next line sets downloading; afterwards it would always be true and
    // the look at the disk would never happen.
    const bool running = status(id).kind == ModelStatus::Kind::downloading;
    setStatus(id, ModelStatus::downloading(0));
    // A file put in the folder by hand (as a failed download's message says) needs no download.
    if (!running) {
        QCoro::Task<ModelStatus> looking = m_tasks(statusFromDisk(id));
        const ModelStatus onDisk = co_await looking;
        if (onDisk.kind == ModelStatus::Kind::downloaded) {
            // The status may have been changed while the disk was read, for instance by
            // deleteModel. Only a status that is still downloading is replaced.
            if (status(id).kind == ModelStatus::Kind::downloading)
                setStatus(id, onDisk);
            co_return;
        }
    }
    QPointer<ModelManager> self(this);
    std::exception_ptr failure;
    try {
        if (!m_downloader)
            throw ScrivoError(ErrorKind::download, QCoreApplication::translate("ModelManager", "Downloads are not available."));
        // Each report is queued to the application object's thread instead of being handled where
        // the downloader calls it. By the time it runs the manager may be gone, hence the
        // QPointer, or the download may be over, hence the check of the kind: a late report would
        // otherwise turn a finished model back to downloading.
        ModelDownloader::ProgressHandler progress = [self, id](double fraction) {
            QMetaObject::invokeMethod(qApp, [self, id, fraction] {
                if (self && self->status(id).kind == ModelStatus::Kind::downloading)
                    self->setStatus(id, ModelStatus::downloading(fraction));
            }, Qt::QueuedConnection);
        };
        QCoro::Task<QString> downloading = m_tasks(m_downloader->download(id, m_modelsDirectory, progress));
        // OwnerGone has to be caught ahead of the catch-all, or the end of the manager would be
        // recorded as a failed download.
        co_await downloading;
    } catch (const TaskScope::OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString message = describeError(failure);
        // Rethrowing is how the error's type is recovered from the exception_ptr. ensureOnDisk
        // later uses the stored kind to choose its message; anything that is not a ScrivoError
        // counts as a plain download error.
        try {
            std::rethrow_exception(failure);
        } catch (const ScrivoError &e) {
            m_lastDownloadFailure.insert(id, e.kind());
        } catch (...) {
            m_lastDownloadFailure.insert(id, ErrorKind::download);
        }
        qCWarning(lcSpeech).noquote() << "Download of" << id << "failed:" << message;
        setStatus(id, ModelStatus::error(withWhatToDo(id, message)));
        co_return;
    }
    // The final status comes from the disk, not from the downloader's return, so a download that
    // leaves no usable file does not show as downloaded.
    QCoro::Task<ModelStatus> reading = m_tasks(statusFromDisk(id));
    const ModelStatus onDisk = co_await reading;
    setStatus(id, onDisk);
}

QCoro::Task<bool> ModelManager::isOnDisk(QString id)
{
    // The known status answers at once. The disk is asked only otherwise, which finds a file
    // placed by hand since the last scan.
    if (isModelAvailableLocally(id))
        co_return true;
    QCoro::Task<ModelStatus> reading = m_tasks(statusFromDisk(id));
    const ModelStatus onDisk = co_await reading;
    if (onDisk.kind != ModelStatus::Kind::downloaded)
        co_return false;
    // A load or download may have started during the read; its status stays, and the answer is
    // still true.
    if (!keepsItsStatus(status(id).kind))
        setStatus(id, onDisk);
    co_return true;
}

// Returns normally only when the model is available, and otherwise throws unknownModel or
// modelUnavailable, so runLoad can go straight on to the engine.
QCoro::Task<void> ModelManager::ensureOnDisk(QString id)
{
    if (isModelAvailableLocally(id))
        co_return;
    QCoro::Task<ModelStatus> reading = m_tasks(statusFromDisk(id));
    const ModelStatus onDisk = co_await reading;
    // Comes before the catalogue check, so a usable file in the folder of an id outside the
    // catalogue is accepted.
    if (onDisk.kind == ModelStatus::Kind::downloaded) {
        setStatus(id, onDisk);
        co_return;
    }
    const auto info = WhisperModelInfo::info(id);
    const auto remote = ModelFiles::remoteFile(id);
    const auto folder = ModelFiles::localModelFolder(id, m_modelsDirectory);
    if (!info || !remote || !folder) // an id edited into the settings by hand, perhaps a path
        throw ScrivoError(ErrorKind::unknownModel,
                          QCoreApplication::translate("ModelManager", "\"%1\" is not a model Scrivo knows. Choose a "
                                                                      "model in Settings → Models.")
                              .arg(id));
    qCDebug(lcSpeech) << "model" << id << "is not on disk; downloading it";
    // Inspected before the download starts, so that the message below can describe the file as it
    // was found.
    QCoro::Task<std::optional<QString>> inspecting =
        m_tasks(m_disk.run([id, directory = m_modelsDirectory] { return damagedFileProblem(id, directory); }));
    const std::optional<QString> damage = co_await inspecting;
    QCoro::Task<void> downloading = m_tasks(downloadModel(id));
    co_await downloading;
    // downloadModel swallows its failures, so the status is what tells success from failure here.
    if (isModelAvailableLocally(id))
        co_return;
    const QString name = QStringLiteral("%1 (%2)").arg(info->displayName, info->sizeLabel);
    QString why = status(id).message;
    if (!why.endsWith(QLatin1Char('.')))
        why += QLatin1Char('.');
    QString message;
    // A checksum mismatch in the new download takes precedence over damage found beforehand. With
    // no failure recorded, the default kind leads to the other two messages.
    if (m_lastDownloadFailure.value(id, ErrorKind::download) == ErrorKind::downloadDamaged) {
        message = QCoreApplication::translate("ModelManager",
                                              "%1 could not be downloaded: the file that arrived was damaged (its "
                                              "checksum did not match) and was removed. Dictate again to retry; if it "
                                              "keeps happening, something between this computer and the download "
                                              "server changes the file.")
                      .arg(name);
    } else if (damage) {
        message = QCoreApplication::translate("ModelManager",
                                              "The model file %1 is damaged (%2), and Scrivo could not download it "
                                              "again: %3 Connect to the network and dictate again to download it "
                                              "anew, or replace the file with a good copy of %4.")
                      .arg(QDir(*folder).filePath(remote->fileName), *damage, why, remote->fileName);
    } else {
        message = QCoreApplication::translate("ModelManager",
                                              "%1 is not on this computer and could not be downloaded: %2 Connect to "
                                              "the network and try again, or place %3 in %4.")
                      .arg(name, why, remote->fileName, *folder);
    }
    throw ScrivoError(ErrorKind::modelUnavailable, message);
}

// Shared between the caller that runs a load and those waiting for it. Each holds it by
// shared_ptr, so finished and error can still be read after the entry has left m_loads.
struct ModelManager::Load {
    Notifier done;
    bool finished = false;
    std::exception_ptr error;
};

// The first caller for an id does the work in runLoad; later ones get the same outcome, including
// the same exception. Loads of different ids are not held back by each other here.
QCoro::Task<void> ModelManager::loadModel(QString id)
{
    // One load per model at a time: a second caller waits for the first.
    std::shared_ptr<Load> running = m_loads.value(id);
    if (running) {
        // The flag decides, not the wake-up: a waiter that is notified goes on only once finished
        // is set.
        while (!running->finished) {
            QCoro::Task<void> waiting = m_tasks(running->done);
            co_await waiting;
        }
        if (running->error)
            std::rethrow_exception(running->error);
        co_return;
    }
    auto mine = std::make_shared<Load>();
    // Registered before runLoad starts, so that a second call arriving while it is suspended finds
    // the entry and waits instead of loading again.
    m_loads.insert(id, mine);
    bool gone = false;
    try {
        QCoro::Task<void> loading = m_tasks(runLoad(id));
        co_await loading;
    } catch (const TaskScope::OwnerGone &) {
        gone = true; // those waiting for this load end the same way
        mine->error = std::current_exception();
    } catch (...) {
        mine->error = std::current_exception();
    }
    // Set before notify, so that woken waiters find the result complete. The entry is removed
    // before it too: a caller arriving later starts a new load, which lets a failed one be
    // retried.
    mine->finished = true;
    // After OwnerGone, m_loads belongs to a manager that no longer exists. Only mine, which this
    // coroutine holds itself, is used from here on.
    if (!gone)
        m_loads.remove(id);
    mine->done.notify();
    if (mine->error)
        std::rethrow_exception(mine->error);
}

void ModelManager::preload(const QString &id)
{
    // A load already under way is not filtered out here; loadModel joins it.
    if (status(id).kind == ModelStatus::Kind::loaded)
        return;
    QCoro::Task<void> loading = loadModel(id);
    Q_UNUSED(loading); // runs on; errors stay in the status for the dictation's own load
}

QCoro::Task<void> ModelManager::runLoad(QString id)
{
    // Comes before the loading status is set: if it throws, the status left by the failed download
    // stays visible, and the engine is not called.
    QCoro::Task<void> fetching = m_tasks(ensureOnDisk(id));
    co_await fetching;
    setStatus(id, ModelStatus::loading());
    std::exception_ptr failure;
    try {
        QCoro::Task<void> loading = m_tasks(m_engine.loadModel(id));
        co_await loading;
    } catch (const TaskScope::OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        setStatus(id, ModelStatus::error(describeError(failure)));
        std::rethrow_exception(failure);
    }
    // Any other model marked loaded is taken as replaced by this one. The ids are collected first
    // because the loop below suspends, and iterators into m_statuses might not survive changes
    // made meanwhile.
    QStringList replaced;
    for (auto it = m_statuses.begin(); it != m_statuses.end(); ++it)
        if (it.key() != id && it.value().kind == ModelStatus::Kind::loaded)
            replaced << it.key();
    setStatus(id, ModelStatus::loaded());
    scheduleIdleUnload(id);
    for (const QString &other : replaced) {
        QCoro::Task<ModelStatus> reading = m_tasks(statusFromDisk(other));
        const ModelStatus onDisk = co_await reading;
        // A replaced model that was deleted or began loading again during the read keeps its newer
        // status.
        if (status(other).kind == ModelStatus::Kind::loaded)
            setStatus(other, onDisk);
    }
}

// There is one countdown for whatever the engine holds, so the id is not used.
void ModelManager::scheduleIdleUnload(const QString &, std::optional<double> overrideDelaySeconds)
{
    // Stops first, so that even a call that returns early below cancels the earlier countdown.
    m_idleUnloadTimer.stop();
    if (m_dictationUnderWay)
        return; // counted from the dictation's end
    double delay = 0;
    if (overrideDelaySeconds) {
        delay = *overrideDelaySeconds;
    } else {
        // Less than one minute means that the model is never unloaded for being idle. An override
        // skips this check, so a delay of 0 unloads as soon as the event loop gets to it.
        if (m_idleUnloadMinutes < 1)
            return;
        delay = m_idleUnloadMinutes * 60.0;
    }
    // With 5 minutes, delay is 300 seconds and the timer gets 300000 ms; a negative override is
    // raised to 0.
    m_idleUnloadTimer.start(std::chrono::milliseconds(qint64(std::max(0.0, delay) * 1000.0)));
}

void ModelManager::setDictationUnderWay(bool underWay, std::optional<double> overrideDelaySeconds)
{
    // A repeated call changes nothing; in particular, a second report of the end does not restart
    // the countdown.
    if (underWay == m_dictationUnderWay)
        return;
    m_dictationUnderWay = underWay;
    if (underWay) {
        m_idleUnloadTimer.stop();
        return;
    }
    // A GPU choice made during the dictation was held back until now, as applying it can reload
    // the model.
    if (m_pendingUseGpu)
        applyUseGpu();
    // A model still loading is not counted: runLoad starts the countdown itself when it finishes,
    // since the flag is already false.
    const bool anyLoaded = std::any_of(m_statuses.cbegin(), m_statuses.cend(),
                                       [](const ModelStatus &s) { return s.kind == ModelStatus::Kind::loaded; });
    if (anyLoaded)
        scheduleIdleUnload({}, overrideDelaySeconds);
}

void ModelManager::setUseGpu(bool use)
{
    // Holds only the latest choice: switching on and then off during a dictation applies just the
    // off.
    m_pendingUseGpu = use;
    if (!m_dictationUnderWay)
        applyUseGpu();
}

void ModelManager::applyUseGpu()
{
    // Needs a value in m_pendingUseGpu, which both callers ensure. The exchange empties it, so one
    // choice is applied once.
    m_engine.setUseGpu(*std::exchange(m_pendingUseGpu, std::nullopt));
    QString loaded;
    for (auto it = m_statuses.cbegin(); it != m_statuses.cend() && loaded.isEmpty(); ++it)
        if (it.value().kind == ModelStatus::Kind::loaded)
            loaded = it.key();
    if (loaded.isEmpty())
        return;
    // Goes through loadModel, not preload, which would return at once for a model that is already
    // loaded.
    QCoro::Task<void> loading = loadModel(loaded);
    Q_UNUSED(loading); // runs on; a failure shows in the model's status
}

QCoro::Task<void> ModelManager::unloadActiveModel()
{
    // Keeps a pending timeout from starting a second unload while this one is suspended.
    m_idleUnloadTimer.stop();
    QCoro::Task<void> unloading = m_tasks(m_engine.unloadModel());
    co_await unloading;
    // Collected after the engine has let go of the model, and as ids, because m_statuses may
    // change at each co_await below.
    QStringList wereLoaded;
    for (auto it = m_statuses.begin(); it != m_statuses.end(); ++it)
        if (it.value().kind == ModelStatus::Kind::loaded)
            wereLoaded << it.key();
    for (const QString &id : wereLoaded) {
        QCoro::Task<ModelStatus> reading = m_tasks(statusFromDisk(id));
        const ModelStatus onDisk = co_await reading;
        // Skips a model whose status changed during the read. Inserting directly leaves a single
        // signal for the whole loop.
        if (status(id).kind == ModelStatus::Kind::loaded)
            m_statuses.insert(id, onDisk);
    }
    emit statusesChanged();
}

QCoro::Task<void> ModelManager::deleteModel(QString id)
{
    // The engine gives up the model before its files are removed.
    if (status(id).kind == ModelStatus::Kind::loaded) {
        QCoro::Task<void> unloading = m_tasks(unloadActiveModel());
        co_await unloading;
    }
    // An id that is not a plain name has no folder, so nothing is removed for it. Without that
    // rule ".." would lead to the folder above and delete other models with it.
    if (const auto folder = ModelFiles::localModelFolder(id, m_modelsDirectory)) {
        QCoro::Task<void> removing = m_tasks(m_disk.run([folder = *folder] { QDir(folder).removeRecursively(); }));
        co_await removing;
    }
    setStatus(id, ModelStatus::notDownloaded());
}

// Answers from m_statuses alone, without touching the disk; isOnDisk also looks there. Loading
// counts as available because runLoad sets it only after ensureOnDisk has succeeded.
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
    // The order is the preference, and the first available id wins: with both small_216MB and base
    // present, small_216MB is returned. Ids with ".en" are left out, as those models know only
    // English.
    for (const char *id : {"openai_whisper-large-v3_turbo", "openai_whisper-large-v3-v20240930_turbo_632MB",
                           "openai_whisper-small_216MB", "openai_whisper-base", "openai_whisper-base-q8_0",
                           "openai_whisper-base-q5_1"})
        if (isModelAvailableLocally(QString::fromLatin1(id)))
            return QString::fromLatin1(id);
    return std::nullopt;
}

} // namespace scrivo
