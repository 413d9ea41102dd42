// The clipboard keeper (`scrivo --keep-clipboard x11|wayland`) against a
// private Xvfb and a private headless sway of its own: it serves what it was
// given byte for byte, and ends when another program copies or when its
// display or compositor goes away, never lingering.
#include <gtest/gtest.h>

#include "insertion/PasteboardSnapshot.h"
#include "support/Async.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace scrivo;
using scrivo::test::eventually;

namespace {

// The same constants feed the snapshot and the comparisons at the end, so whatever the keeper
// serves is measured against exactly what it was given.
const QByteArray html = "<p>kept <b>safe</b></p>";
// Eight signature bytes plus 70000 of filler make 70008 bytes, which no decoder would accept as an
// image, but the test compares bytes only. The size exceeds the 65536 bytes a Linux pipe holds by
// default, so this type cannot pass through one in a single fill.
const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(70000, '\x05');

// Builds what the keeper reads on its standard input: one item offering the same content in three
// types. The names in `types` and the keys of `dataByType` have to agree, as the test later asks
// for each type by name.
QByteArray snapshotBytes()
{
    PasteboardItemSnapshot item;
    item.types = {QStringLiteral("text/plain"), QStringLiteral("text/html"), QStringLiteral("image/png")};
    item.dataByType = {{QStringLiteral("text/plain"), "kept text"}, {QStringLiteral("text/html"), html},
                       {QStringLiteral("image/png"), png}};
    PasteboardSnapshot snapshot;
    snapshot.items = {item};
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream's encoding depends on its version, which otherwise follows the Qt in use. Writer
    // and reader must agree on it, so it is pinned before anything is written.
    out.setVersion(QDataStream::Qt_6_0);
    snapshot.writeTo(out);
    return bytes;
}

// A display server of the test's own, stopped when the test says.
struct Server {
    QProcess process;
    // Starts as the test's own environment; a successful start points it at the new server. The
    // keeper and the clipboard tools must all be run with it, or they would talk to another
    // display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QTemporaryDir dir;

    bool startXvfb()
    {
        // With `-displayfd 1` Xvfb picks a free display number itself and prints it on standard
        // output, so runs side by side do not fight over a fixed number.
        process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("640x480x24")});
        // Waits for a whole line, not just for some bytes, since half a number would name the
        // wrong display.
        if (!process.waitForStarted(5000) || !eventually([&] { return process.canReadLine(); }, 20000))
            return false;
        const QString display = QString::fromLatin1(process.readLine()).trimmed();
        // Xvfb prints only the number: a line "99\n" is trimmed to "99" and becomes ":99".
        env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
        // An inherited Wayland display must not draw a client away from this X server.
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return true;
    }
    // sway refuses to run as root: as the test rig's sway user, where there is one.
    bool startSway(QString &skip)
    {
        // `skip` tells the caller why the machine cannot run sway at all. A plain false with
        // `skip` left empty means that sway should have come up and did not, which fails the test.
        if (QStandardPaths::findExecutable(QStringLiteral("sway")).isEmpty()) {
            skip = QStringLiteral("sway is not installed");
            return false;
        }
        // Stays empty unless the test runs as root; then it begins with the `setpriv` call that
        // changes to the sway user, and the `env` command is appended either way.
        QStringList program;
        if (::getuid() == 0) {
            const passwd *user = ::getpwnam("scrivo-sway");
            if (!user) {
                skip = QStringLiteral("no user for sway (the test rig makes one)");
                return false;
            }
            // The folder becomes sway's runtime folder, where it creates its socket, so the user
            // it runs as must own it. Only root can give it away, hence before the change of user.
            if (::chown(QFile::encodeName(dir.path()).constData(), user->pw_uid, user->pw_gid) != 0)
                return false;
            program = {QStringLiteral("setpriv"), QStringLiteral("--reuid=scrivo-sway"), QStringLiteral("--regid=scrivo-sway"),
                       QStringLiteral("--init-groups")};
        }
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        QFile config(dir.filePath(QStringLiteral("config")));
        config.open(QIODevice::WriteOnly);
        config.write("output HEADLESS-1 resolution 800x600\nxwayland disable\n");
        config.close();
        // Under root the file belongs to root while sway runs as another user, so it is made
        // readable for everyone whatever the umask left.
        config.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // `env -i` starts sway with nothing but the variables listed here, so no inherited display
        // or session setting reaches it. The headless backend and the pixman renderer need neither
        // a screen nor a GPU.
        program << QStringLiteral("env") << QStringLiteral("-i") << QStringLiteral("PATH=") + qEnvironmentVariable("PATH")
                << QStringLiteral("XDG_RUNTIME_DIR=") + dir.path() << QStringLiteral("WLR_BACKENDS=headless")
                << QStringLiteral("WLR_LIBINPUT_NO_DEVICES=1") << QStringLiteral("WLR_RENDERER=pixman") << QStringLiteral("sway")
                << QStringLiteral("-c") << config.fileName();
        // The head is the program (`setpriv` or `env`) and the rest its arguments. `start` takes
        // the list by reference, so it sees it without the head whichever argument is evaluated
        // first.
        process.start(program.takeFirst(), program);
        const QString socket = dir.filePath(QStringLiteral("wayland-1"));
        if (!process.waitForStarted(5000) || !eventually([&] { return QFile::exists(socket); }, 20000))
            return false;
        // An absolute path is used as it stands by Wayland clients, so they find the socket
        // without having XDG_RUNTIME_DIR changed to this folder.
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
        env.remove(QStringLiteral("DISPLAY"));
        return true;
    }
    void stop()
    {
        // Asks first and kills only after ten seconds. The last wait collects the killed process;
        // after a normal end it returns at once.
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(2000);
    }
    ~Server()
    {
        // The body runs before the members are destroyed, so the server has been stopped before
        // its folder is deleted. When the test already stopped it, nothing is left to do.
        if (process.state() != QProcess::NotRunning)
            stop();
    }
};

// Runs a tool to its end and returns its standard output. Failures are not reported separately: a
// tool that cannot start yields an empty array, which then fails the caller's comparison.
QByteArray run(const QProcessEnvironment &env, const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    process.write(input);
    // Closes the pipe once the buffered input is written; a tool reading to the end of its input
    // would otherwise wait until the timeout.
    process.closeWriteChannel();
    process.waitForFinished(20000);
    return process.readAllStandardOutput();
}

} // namespace

TEST(ClipboardKeeper, ServesWhatItWasGivenAndEndsWhenItsServerGoesOrSomeoneCopies)
{
    enum class Session { x11, wayland };
    enum class Then { serverStops, anotherProgramCopies };
    // Each of the four combinations gets a fresh server and keeper, so no clipboard content
    // carries over. X11 comes first because a skip for sway leaves the whole test, by which time
    // both X11 cases have run.
    for (const Session session : {Session::x11, Session::wayland}) {
        for (const Then then : {Then::serverStops, Then::anotherProgramCopies}) {
            const bool x11 = session == Session::x11;
            SCOPED_TRACE(std::string(x11 ? "X11" : "Wayland") + (then == Then::serverStops ? ", server stops" : ", a copy"));
            Server server;
            QString skip;
            const bool started = x11 ? server.startXvfb() : server.startSway(skip);
            if (!started && !skip.isEmpty())
                GTEST_SKIP() << skip.toStdString();
            // `startXvfb` never gives a reason to skip, so a missing Xvfb is a failure, unlike a
            // missing sway.
            ASSERT_TRUE(started);

            // Declared after `server`, so on an early return it is destroyed first, and QProcess
            // kills a keeper still running.
            QProcess keeper;
            keeper.setProcessEnvironment(server.env);
            keeper.start(QStringLiteral(SCRIVO_BINARY),
                         {QStringLiteral("--keep-clipboard"), x11 ? QStringLiteral("x11") : QStringLiteral("wayland")});
            ASSERT_TRUE(keeper.waitForStarted(5000));
            keeper.write(snapshotBytes());
            // The end of input marks the end of the snapshot. The clipboard is read only after
            // "ready", as before that the keeper may not own it yet.
            keeper.closeWriteChannel();
            ASSERT_TRUE(eventually([&] { return keeper.readAllStandardOutput().contains("ready"); }, 20000));

            // Asks for one type with the session's own tool. `-n` keeps wl-paste from adding a
            // newline, which would spoil the exact comparison.
            auto read = [&](const char *type) {
                return x11 ? run(server.env, QStringLiteral("xclip"),
                                 {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                                  QStringLiteral("-t"), QString::fromLatin1(type)})
                           : run(server.env, QStringLiteral("wl-paste"), {QStringLiteral("-n"), QStringLiteral("-t"), QString::fromLatin1(type)});
            };
            EXPECT_EQ(read("text/plain"), "kept text");
            EXPECT_EQ(read("text/html"), html);
            EXPECT_EQ(read("image/png"), png) << "byte for byte";

            if (then == Then::serverStops) {
                server.stop();
            } else if (x11) {
                // xclip stays alive to serve its selection, so it goes to the background and `sh`
                // returns at once. `execute` uses the test's own environment, hence DISPLAY is set
                // within the command.
                QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"),
                                                         QStringLiteral("printf new | DISPLAY=%1 xclip -selection clipboard -i >/dev/null 2>&1 &")
                                                             .arg(server.env.value(QStringLiteral("DISPLAY")))});
            } else {
                run(server.env, QStringLiteral("wl-copy"), {QStringLiteral("new")});
            }
            const bool ended = eventually([&] { return keeper.state() == QProcess::NotRunning; }, 60000);
            EXPECT_TRUE(ended) << "the keeper lingers";
            // A lingering keeper is recorded as a failure without leaving the loop, so it is
            // killed here and the remaining combinations still run.
            if (!ended) {
                keeper.kill();
                keeper.waitForFinished(2000);
            }
            // A takeover by another program is a normal end and must give 0. When the server goes
            // away only the ending is checked, not the code.
            if (then == Then::anotherProgramCopies) {
                EXPECT_EQ(keeper.exitCode(), 0);
            }
        }
    }
}
