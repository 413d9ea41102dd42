// Scrivo's choices on the compositors of the big desktops, headless: GNOME's
// mutter 43 (no data control: Scrivo's windows go on XWayland by themselves)
// and KDE's kwin_wayland 5.27 (data control: they stay native), each judged
// by what `scrivo --doctor` finds there. Each test starts its compositor on a
// runtime folder of its own and skips where it is not installed.
// Run alone with -L desktops.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Compositor {
    QTemporaryDir runtime;
    QProcess process;
    // The compositor is told to use this name and the doctor gets it as WAYLAND_DISPLAY; `start`
    // waits for a file of the same name, so all three must agree.
    QString socket = QStringLiteral("scrivo-desktop");
    QString log() const { return QString::fromUtf8(const_cast<QProcess &>(process).readAllStandardError()); }

    bool start(const QString &program, const QStringList &arguments)
    {
        // A runtime folder is expected to be open to its owner alone.
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // Without the outer session's displays the compositor cannot end up running as a client
        // inside it.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(env);
        // Puts standard error into the standard output channel, so a reader of `readAll` gets log
        // lines from either one.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        // A started process is not yet a usable compositor: the socket's appearance is the sign
        // that clients can connect, and up to 30 seconds are allowed for it.
        return process.waitForStarted(5000)
               && QTest::qWaitFor([&] { return QFile::exists(runtime.filePath(socket)); }, 30000);
    }
    ~Compositor()
    {
        // The process is ended here, before the members go, so `runtime` is still in place while
        // the compositor shuts down. It has five seconds to do so before it is killed.
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(3000);
    }
};

struct DoctorRun {
    int exitCode = -1;
    QStringList lines;
};

// Runs the doctor as a client of the given compositor. With `display` empty it sees no X server at
// all; with `xauthority` empty the inherited XAUTHORITY, if there is one, stays.
DoctorRun doctorIn(const Compositor &compositor, const QString &desktop, const QString &display = {},
                   const QString &xauthority = {})
{
    // Lives for this call only, so each run begins without settings, models or history from the
    // user or from an earlier run.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), compositor.runtime.path());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), compositor.socket);
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // A platform forced from outside would override the very choice between native and XWayland
    // that these tests judge.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // A socket inherited from a sway session would hint at a compositor that is not the one under
    // test.
    env.remove(QStringLiteral("SWAYSOCK"));
    if (display.isEmpty())
        env.remove(QStringLiteral("DISPLAY"));
    else
        env.insert(QStringLiteral("DISPLAY"), display);
    if (!xauthority.isEmpty())
        env.insert(QStringLiteral("XAUTHORITY"), xauthority);
    QProcess doctor;
    doctor.setProcessEnvironment(env);
    doctor.start(QStringLiteral(SCRIVO_BINARY), {QStringLiteral("--doctor")});
    doctor.waitForFinished(30000);
    DoctorRun run;
    // After a crash `exitCode()` means nothing, so -1 is stored, which matches neither the 0 nor
    // the 1 the tests expect.
    run.exitCode = doctor.exitStatus() == QProcess::NormalExit ? doctor.exitCode() : -1;
    // The newline ending the output would give an empty last element: "a\nb\n" becomes two lines,
    // not three.
    run.lines = QString::fromUtf8(doctor.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// Compares from the start of the line, level and padding included, so "ok   clipboard:" does not
// match a warning about the clipboard. A bare "fail" matches a failure of any check.
bool hasLine(const DoctorRun &run, const QString &start)
{
    return std::any_of(run.lines.begin(), run.lines.end(), [&](const QString &line) { return line.startsWith(start); });
}

} // namespace

TEST(DesktopSession, GnomeMutterPutsScrivoOnXWayland)
{
    // Both are needed: mutter alone would give no X display for Scrivo's windows to move to.
    if (QStandardPaths::findExecutable(QStringLiteral("mutter")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty())
        GTEST_SKIP() << "mutter and xwayland are not installed";
    Compositor mutter;
    ASSERT_TRUE(mutter.start(QStringLiteral("mutter"), {"--headless", "--wayland", "--virtual-monitor", "1024x768",
                                                        "--wayland-display", mutter.socket}));
    // Its XWayland: the display it names in its log, and the authority file it made.
    QString output, display, xauthority;
    // `readAll` empties the channel, so the pieces are collected in `output` and the whole text is
    // searched each time; a message split between two polls is still found. A line ending in
    // "display :1" gives ":1", and no match gives an empty string.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        output += QString::fromUtf8(mutter.process.readAll());
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Using public X11 display (:\\d+)")).match(output);
        display = m.captured(1);
        // The file's name begins with a dot, so it is listed only with `QDir::Hidden`.
        const QStringList auth = QDir(mutter.runtime.path()).entryList({QStringLiteral(".mutter-Xwaylandauth*")}, QDir::Hidden | QDir::Files);
        xauthority = auth.isEmpty() ? QString() : mutter.runtime.filePath(auth.first());
        // The log line and the authority file come independently, so the wait ends only when both
        // are there.
        return !display.isEmpty() && !xauthority.isEmpty();
    }, 30000)) << output.toStdString();

    const DoctorRun run = doctorIn(mutter, QStringLiteral("GNOME"), display, xauthority);
    SCOPED_TRACE(run.lines.join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(hasLine(run, QStringLiteral("ok   session: Wayland, GNOME; Scrivo's windows run on XWayland")));
    EXPECT_TRUE(hasLine(run, QStringLiteral("ok   clipboard: XWayland's clipboard")));
    // The level is checked on the line itself, the command anywhere in the joined output, so the
    // advice may stand on a line of its own.
    EXPECT_TRUE(hasLine(run, QStringLiteral("warn push-to-talk:")) && run.lines.join(QString()).contains(QStringLiteral("scrivo --toggle")))
        << "GNOME 43 offers programs no global shortcuts: the custom shortcut to set up";
    EXPECT_TRUE(hasLine(run, QStringLiteral("warn paste: Scrivo pastes through the desktop's remote-desktop portal")));
    // Warnings are expected here and leave the exit code at 0; only a failure would make it 1.
    EXPECT_FALSE(hasLine(run, QStringLiteral("fail")));
    EXPECT_EQ(run.exitCode, 0);

    // Without XWayland's authority Qt could not open it: Scrivo stays native and says the clipboard cannot work.
    const DoctorRun refused = doctorIn(mutter, QStringLiteral("GNOME"), display, QStringLiteral("/nonexistent"));
    SCOPED_TRACE(refused.lines.join(QLatin1Char('\n')).toStdString());
    // Same compositor and same display as above, only the authority file differs, so the change of
    // outcome comes from that alone. The session check still passes; the clipboard line is what
    // turns the exit code to 1.
    EXPECT_TRUE(hasLine(refused, QStringLiteral("ok   session: Wayland, GNOME; Scrivo's windows run natively")));
    EXPECT_TRUE(hasLine(refused, QStringLiteral("fail clipboard:")));
    EXPECT_EQ(refused.exitCode, 1);
}

TEST(DesktopSession, KdeKwinKeepsScrivoNativeWithDataControl)
{
    const QString installed = QStringLiteral("/usr/bin/kwin_wayland");
    if (!QFile::exists(installed))
        GTEST_SKIP() << "kwin-wayland is not installed";
    // The installed binary carries a file capability that exec refuses in a
    // container; a copy has none.
    QTemporaryDir bin;
    // `bin` is declared before `kde`, so the compositor has ended before the folder holding its
    // binary is removed.
    const QString kwin = bin.filePath(QStringLiteral("kwin_wayland"));
    // File capabilities are kept in an extended attribute, which copying the contents does not
    // carry over.
    ASSERT_TRUE(QFile::copy(installed, kwin));
    QFile::setPermissions(kwin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Compositor kde;
    ASSERT_TRUE(kde.start(kwin, {"--virtual", "--socket", kde.socket, "--width", "1024", "--height", "768", "--no-lockscreen"}))
        << kde.log().toStdString();

    // No X display is passed, so DISPLAY is removed and the doctor has only the Wayland socket to
    // go by.
    const DoctorRun run = doctorIn(kde, QStringLiteral("KDE"));
    SCOPED_TRACE(run.lines.join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(hasLine(run, QStringLiteral("ok   session: Wayland, KDE; Scrivo's windows run natively")));
    EXPECT_TRUE(hasLine(run, QStringLiteral("ok   clipboard: the compositor's data-control protocol")));
    EXPECT_TRUE(hasLine(run, QStringLiteral("warn paste: Scrivo pastes through the desktop's remote-desktop portal")))
        << "kwin offers no virtual keyboard to programs";
    // The portal warning above does not count as a failure, so the run still ends with 0.
    EXPECT_FALSE(hasLine(run, QStringLiteral("fail")));
    EXPECT_EQ(run.exitCode, 0);
}
