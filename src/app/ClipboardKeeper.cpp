#include "app/ClipboardKeeper.h"

#include "base/Logging.h"
#include "platform/wayland/WaylandClipboard.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/x11/QtClipboardPasteboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

extern char **environ;

namespace scrivo {

namespace {

constexpr char keeperOption[] = "--keep-clipboard";

QByteArray encode(const PasteboardSnapshot &snapshot)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    snapshot.writeTo(out);
    return bytes;
}

// Starts the keeper, feeds it, and waits for its "ready". Blocking, bounded by `limitMs`.
bool spawnKeeper(const QByteArray &payload, const char *kind, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    auto left = [&] { return std::max(0, limitMs - int(clock.elapsed())); };
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, in[0], 0);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    // Nothing of Scrivo's own output stays open in the keeper: a terminal or a
    // log pipe must not wait on it.
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own: the logout or Ctrl+C that ends Scrivo leaves it be.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>(keeperOption), const_cast<char *>(kind),
                    nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &files, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    bool ready = false;
    if (spawned == 0) {
        ::fcntl(in[1], F_SETFL, O_NONBLOCK);
        qsizetype written = 0;
        while (written < payload.size() && left() > 0) {
            pollfd fd{in[1], POLLOUT, 0};
            if (::poll(&fd, 1, left()) <= 0)
                continue;
            const ssize_t n = ::write(in[1], payload.constData() + written, size_t(payload.size() - written));
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                break;
            if (n > 0)
                written += n;
        }
        ::close(in[1]);
        in[1] = -1;
        QByteArray answer;
        while (written == payload.size() && left() > 0 && !answer.contains('\n')) {
            pollfd fd{out[0], POLLIN, 0};
            if (::poll(&fd, 1, left()) <= 0)
                continue;
            char buffer[16];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            answer.append(buffer, n);
        }
        ready = answer.startsWith("ready\n");
    } else {
        qCWarning(lcApp) << "The clipboard keeper could not be started:" << std::strerror(spawned);
    }
    if (in[1] >= 0)
        ::close(in[1]);
    ::close(out[0]);
    return ready;
}

std::optional<PasteboardSnapshot> readSnapshotFromStandardInput()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = input.readAll();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    return PasteboardSnapshot::readFrom(in);
}

void sayReady()
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    // Scrivo stops waiting and may leave; standard output becomes nothing.
    const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(nothing, 1);
    ::close(nothing);
}

int keepOnX11(int argc, char **argv, const PasteboardSnapshot &snapshot)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("SESSION_MANAGER"); // a keeper is no part of the session to be saved
    QGuiApplication app(argc, argv);
    QtClipboardPasteboard clipboard;
    snapshot.restore(clipboard);
    if (!QGuiApplication::clipboard()->ownsClipboard())
        return 1;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &app, [] {
        if (!QGuiApplication::clipboard()->ownsClipboard())
            QCoreApplication::quit();
    });
    sayReady();
    return QGuiApplication::exec();
}

int keepOnWayland(int argc, char **argv, const PasteboardSnapshot &snapshot)
{
    QCoreApplication app(argc, argv);
    std::shared_ptr<WaylandConnection> connection = WaylandConnection::open();
    if (!connection)
        return 1;
    WaylandClipboard clipboard(connection);
    if (!clipboard.isAvailable())
        return 1;
    // Nothing to do but wait: the compositor says when another program takes
    // the clipboard, and the connection when the compositor is gone.
    auto leave = [&app] { QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection); };
    clipboard.setOnSelectionLost(leave);
    connection->setOnClosed(leave);
    clipboard.writeItems(snapshot.items); // in one step: a second write would replace our own source
    if (!clipboard.ownedBySelf())
        return 1;
    sayReady();
    const int status = QCoreApplication::exec();
    clipboard.setOnSelectionLost({});
    connection->setOnClosed({});
    return status;
}

} // namespace

QCoro::Task<bool> ClipboardHandover::handOver(PasteboardSnapshot snapshot, std::shared_ptr<SessionClipboard> clipboard,
                                              std::chrono::milliseconds limit)
{
    if (snapshot.isEmpty())
        co_return true;
    std::signal(SIGPIPE, SIG_IGN); // a keeper that dies early must not take Scrivo with it
    QCoro::Task<bool> handing = m_executor.run([snapshot = std::move(snapshot), clipboard, limit] {
        if (clipboard->managerTakesOver()) {
            qCDebug(lcApp) << "the clipboard manager takes the clipboard over";
            return true;
        }
        const bool ready = spawnKeeper(encode(snapshot), clipboard->keeper() == SessionClipboard::Keeper::x11 ? "x11" : "wayland", int(limit.count()));
        if (!ready)
            qCWarning(lcApp) << "No clipboard manager runs and the clipboard keeper did not start in time; the "
                                "clipboard ends with Scrivo";
        return ready;
    });
    co_return co_await handing;
}

QCoro::Task<bool> ClipboardHandover::handOverIfOwned(std::shared_ptr<SessionClipboard> clipboard,
                                                     std::chrono::milliseconds limit)
{
    Pasteboard *board = clipboard->board();
    if (!board || !board->ownedBySelf())
        co_return true;
    QCoro::Task<bool> handing = handOver(PasteboardSnapshot::capture(*board), clipboard, limit);
    co_return co_await handing;
}

int runClipboardKeeper(int argc, char **argv)
{
    const std::optional<PasteboardSnapshot> snapshot = readSnapshotFromStandardInput();
    if (!snapshot || snapshot->isEmpty())
        return 1;
    if (argc > 2 && std::strcmp(argv[2], "wayland") == 0)
        return keepOnWayland(argc, argv, *snapshot);
    return keepOnX11(argc, argv, *snapshot);
}

} // namespace scrivo
