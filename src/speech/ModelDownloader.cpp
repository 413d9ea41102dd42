/*
 * Fetches a model file over HTTP and puts it in place once it is whole. download() lets one run()
 * work per model id and hands its outcome to callers that join later. run() loops over attempts,
 * each continuing from the current size of the .part file, until the body is complete or an error
 * is final; then it checks the hash and renames. Network signals are handled on the calling
 * thread, while PartWriter queues the disk work, so the writer must be closed before the file's
 * size or content is trusted.
 */
#include "speech/ModelDownloader.h"

#include "base/Error.h"
#include "base/Notifier.h"
#include "base/SerialExecutor.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStorageInfo>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

namespace scrivo {

namespace {

ScrivoError downloadError(const QString &text) { return ScrivoError(ErrorKind::download, text); }

// Reads the file piece by piece, so a large model is not held in memory. An unreadable file gives
// an empty string, which equals no published digest.
QString sha1Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

struct Attempt {
    bool finished = false;
    bool complete = false;       // the whole file is in the .part file
    bool interrupted = false;    // worth resuming
    std::optional<ScrivoError> error;
};

// Appends the pieces of one attempt to the .part file on a worker of its own,
// in order, so a slow disk never stalls the GUI thread. A failed write is
// remembered and reported when the file is closed.
class PartWriter {
public:
    // The jobs share the state and each holds its own reference, so the file lives as long as a
    // job that uses it.
    explicit PartWriter(const QString &path) : m_state(std::make_shared<State>())
    {
        m_state->file.setFileName(path);
    }

    QCoro::Task<bool> open()
    {
        // Append mode keeps the bytes of an earlier attempt and puts new ones after them; a
        // missing file is created.
        QCoro::Task<bool> opening = m_executor.run(
            [state = m_state] { return state->file.open(QIODevice::ReadWrite | QIODevice::Append); });
        co_return co_await opening;
    }
    void append(QByteArray piece)
    {
        // After the first failed or short write, later pieces are dropped: writing them would
        // leave a gap that a resume could not see. `ok` is used by jobs on this one worker, so it
        // needs no lock.
        m_executor.post([state = m_state, piece = std::move(piece)] {
            if (state->ok)
                state->ok = state->file.write(piece) == piece.size();
        });
    }
    void truncate()
    {
        // Queued like a piece, so it takes effect between those before and after it. In append
        // mode the next write then lands at the start.
        m_executor.post([state = m_state] { state->ok = state->ok && state->file.resize(0); });
    }
    // True when every piece reached the file.
    QCoro::Task<bool> close()
    {
        // Runs behind the queued pieces. The flush is part of the result because a full disk may
        // show only when the buffer is written out.
        QCoro::Task<bool> closing = m_executor.run([state = m_state] {
            state->ok = state->ok && state->file.flush();
            state->file.close();
            return state->ok;
        });
        co_return co_await closing;
    }

private:
    struct State {
        QFile file;
        bool ok = true;
    };
    std::shared_ptr<State> m_state;
    SerialExecutor m_executor;
};

} // namespace

// What the callers of one download share. `finished` is kept apart from the notification so that a
// waiter can test it before and after each wait.
struct ModelDownloader::InFlight {
    Notifier done;
    bool finished = false;
    std::exception_ptr error;
};

ModelDownloader::ModelDownloader(QNetworkAccessManager &network) : m_network(network) {}
ModelDownloader::~ModelDownloader() = default;

QCoro::Task<QString> ModelDownloader::download(QString modelId, QString modelsDirectory, ProgressHandler progress)
{
    // Not declared in the if: GCC 12 mishandles condition variables across co_await.
    std::shared_ptr<InFlight> running = m_inFlight.value(modelId);
    if (running) {
        // The local shared pointer keeps the entry alive after the first caller has removed it
        // from the map. Progress goes to the first caller's handler alone.
        while (!running->finished)
            co_await running->done.wait();
        if (running->error)
            std::rethrow_exception(running->error);
        co_return ModelFiles::localModelFolder(modelId, modelsDirectory).value_or(QString());
    }
    auto mine = std::make_shared<InFlight>();
    m_inFlight.insert(modelId, mine);
    QString folder;
    try {
        folder = co_await run(modelId, modelsDirectory, progress);
    } catch (...) {
        // Kept instead of passed on at once: the entry must leave the map and the waiters must
        // wake after a failure too.
        mine->error = std::current_exception();
    }
    // Both steps come before the notification, so a woken waiter sees the outcome, and one that
    // asks again starts a new download instead of joining this finished one.
    mine->finished = true;
    m_inFlight.remove(modelId);
    mine->done.notify();
    if (mine->error)
        std::rethrow_exception(mine->error);
    co_return folder;
}

QCoro::Task<QString> ModelDownloader::run(QString modelId, QString modelsDirectory, ProgressHandler progress)
{
    const auto remote = catalog(modelId);
    const auto folder = ModelFiles::localModelFolder(modelId, modelsDirectory);
    if (!remote || !folder)
        throw downloadError(QCoreApplication::translate("ModelDownloader", "\"%1\" is not a model that Scrivo can download.").arg(modelId));
    if (!QDir().mkpath(*folder))
        throw downloadError(QCoreApplication::translate("ModelDownloader", "Could not create the folder %1.").arg(*folder));

    const QString target = QDir(*folder).filePath(remote->fileName);
    const QString partPath = target + QStringLiteral(".part");
    // Zero when there is no partial file. Its bytes already occupy the disk, so only the rest must
    // fit: with 450,000,000 of 600,000,000 bytes present, 150,000,000 must be free, and the
    // message asks for 151 MB.
    const qint64 already = QFileInfo(partPath).size();
    const QStorageInfo storage(*folder);
    if (remote->sizeBytes > 0 && storage.isValid() && storage.bytesAvailable() < remote->sizeBytes - already)
        throw downloadError(QCoreApplication::translate("ModelDownloader", "Not enough free disk space: the model needs %1 MB.")
                                   .arg((remote->sizeBytes - already) / 1000000 + 1));

    for (int attempt = 1;; ++attempt) {
        // Read anew for each attempt, since the one before may have added bytes.
        const qint64 offset = QFileInfo(partPath).size();
        PartWriter part(partPath);
        QCoro::Task<bool> opening = part.open();
        const bool opened = co_await opening;
        if (!opened)
            throw downloadError(QCoreApplication::translate("ModelDownloader", "Could not write %1.").arg(partPath));

        QNetworkRequest request{QUrl(ModelFiles::downloadUrl(remote->fileName, remote->repository))};
        // With this policy Qt holds each redirect until redirectAllowed is emitted, which gives
        // the handler below its chance to look at the scheme.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setTransferTimeout(int(stallTimeout.count()));
        // Ranges count from zero: with 1000 bytes on disk, "bytes=1000-" asks for the 1001st byte
        // onwards.
        if (offset > 0)
            request.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + "-");
        QNetworkReply *reply = m_network.get(request);
        // The coroutine can resume from within the reply's own finished signal, where deleting it
        // directly would destroy an object still in use.
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply, [](QNetworkReply *r) { r->deleteLater(); });

        Attempt state;
        bool refusedRedirect = false;
        QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, &refusedRedirect](const QUrl &url) {
            if (url.scheme() == QLatin1String("https")) {
                emit reply->redirectAllowed();
            } else {
                // abort() reports the same error as a stall; without the flag the refused redirect
                // would be retried.
                refusedRedirect = true;
                reply->abort();
            }
        });
        qint64 base = offset;
        qint64 total = remote->sizeBytes;
        qint64 expectedLength = -1; // this response's Content-Length
        qint64 received = 0;
        bool started = false;
        // The handlers use these locals by reference. That works because the coroutine's frame
        // keeps them while it waits for the reply.
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // The body of an error page must not end up in the model file.
            if (status != 200 && status != 206)
                return;
            if (!started) {
                started = true;
                if (status == 200 && offset > 0) { // the server ignored the range: start over
                    part.truncate();
                    base = 0;
                }
                // Content-Length covers this response, not the file. With 1000 of 5000 bytes
                // present, a 206 announces 4000 and the total is 1000 + 4000; a 200 announces 5000
                // and base is 0.
                const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
                if (length > 0) {
                    total = base + length;
                    expectedLength = length;
                }
            }
            QByteArray piece = reply->readAll();
            received += piece.size();
            part.append(std::move(piece));
            // Without a length the catalogue's size serves as the total and may be too small,
            // hence the limit of 1.
            if (progress && total > 0)
                progress(std::min(1.0, double(base + received) / double(total)));
        });

        // The transfer timeout counts silence only; a trickle is caught here.
        QTimer trickle;
        qint64 receivedAtLastLook = 0;
        // Compares two looks one stallTimeout apart. With the defaults, 10,000 bytes in 30 seconds
        // are fewer than 16,384, so the reply is aborted, which ends the wait below.
        QObject::connect(&trickle, &QTimer::timeout, reply, [&] {
            if (received - receivedAtLastLook < minimumBytesPerStallWindow && !reply->isFinished())
                reply->abort();
            receivedAtLastLook = received;
        });
        trickle.start(stallTimeout);
        // A reply that has already finished sends no further signal, and waiting for one would not
        // end.
        if (!reply->isFinished())
            co_await qCoro(reply, &QNetworkReply::finished);
        trickle.stop();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Takes what arrived after the last readyRead. An aborted reply is closed and has nothing
        // to read.
        if ((status == 200 || status == 206) && reply->isOpen()) {
            QByteArray piece = reply->readAll();
            received += piece.size();
            part.append(std::move(piece));
        }
        // Comes before the decisions below, because a retry takes its offset from the file's size
        // and must find the queued pieces on disk.
        QCoro::Task<bool> closing = part.close();
        const bool written = co_await closing;
        if (!written)
            throw downloadError(QCoreApplication::translate("ModelDownloader", "Could not write %1.").arg(partPath));
        // A connection that closes early can end without an error: trust the length.
        const bool shortBody = expectedLength > 0 && received < expectedLength;

        if (refusedRedirect)
            throw downloadError(QCoreApplication::translate("ModelDownloader", "The download was redirected to an address that is not https; Scrivo did not follow it."));
        if (reply->error() == QNetworkReply::NoError && (status == 200 || status == 206) && !shortBody)
            break;
        // The server has no bytes from this offset on. Where a digest is published, the check
        // below decides whether the file is good.
        if (status == 416 && offset > 0)
            break; // nothing left to fetch: the partial file may be whole
        // An HTTP error is final at once. A transfer that broke off still has status 200 or 206,
        // or 0 when no answer came, and goes on to the next attempt.
        if (status >= 300 && status != 416) {
            throw downloadError(QCoreApplication::translate("ModelDownloader", "The download failed: the server answered HTTP %1.").arg(status));
        }
        // Our own abort and Qt's transfer timeout both end up here.
        const bool stalled = reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError;
        const bool unreachable = reply->error() == QNetworkReply::ConnectionRefusedError
                                 || reply->error() == QNetworkReply::HostNotFoundError
                                 || reply->error() == QNetworkReply::TemporaryNetworkFailureError
                                 || reply->error() == QNetworkReply::NetworkSessionFailedError
                                 || reply->error() == QNetworkReply::ProxyConnectionRefusedError
                                 || reply->error() == QNetworkReply::ProxyNotFoundError;
        // With the default of 4, three failures lead to another attempt and the fourth throws. A
        // partial file with content stays, so a later download() can resume it.
        if (attempt >= maxAttempts) {
            if (QFileInfo(partPath).size() == 0)
                QFile::remove(partPath); // nothing worth resuming
            if (unreachable && received == 0)
                throw downloadError(QCoreApplication::translate("ModelDownloader", "Could not connect to %1.").arg(reply->url().host()));
            if (stalled)
                throw downloadError(QCoreApplication::translate("ModelDownloader", "The download stalled: almost no data arrived for %1 seconds.")
                                           .arg(std::chrono::duration<double>(stallTimeout).count()));
            throw downloadError(QCoreApplication::translate("ModelDownloader", "The download was interrupted and could not be resumed."));
        }
    }

    // Hash the finished file off the main thread. A file without a published
    // digest is checked by its engine when it loads.
    QString digest;
    // Without a published digest both strings are empty, so the comparison below passes.
    if (!remote->sha1.isEmpty()) {
        QFuture<QString> hashing = QtConcurrent::run(sha1Of, partPath);
        digest = co_await hashing;
    }
    if (digest.compare(remote->sha1, Qt::CaseInsensitive) != 0) {
        // Left in place, the damaged bytes would be resumed the next time and fail again.
        QFile::remove(partPath);
        throw ScrivoError(ErrorKind::downloadDamaged, QCoreApplication::translate("ModelDownloader", "The downloaded model was damaged (checksum mismatch) and has been removed."));
    }
    // Unlike QFile::rename, this replaces an existing target, and in one step, since both names
    // are in the same folder. The target name thus shows a checked file or the old one, not a
    // half-written one.
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(target).constData()) != 0)
        throw downloadError(QCoreApplication::translate("ModelDownloader", "Could not move the downloaded model into place."));
    // A file that was already whole fetched nothing and would otherwise report no progress.
    if (progress)
        progress(1.0);
    co_return *folder;
}

} // namespace scrivo
