// `scrivo --doctor` as a user runs it in the rig's X11 session: one line per
// check, each starting with ok, warn or fail; exit 0 and no fail when
// dictation can work; a fail line for the microphone and exit 1 when the sound
// server is gone. The test paste must leave the clipboard as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "audio/PrivatePulseServer.h"

#include <atomic>
#include <cmath>
#include <thread>

#include "platform/XTestKeys.h"

using scrivo::test::PrivatePulseServer;
using scrivo::test::spinUntil;

namespace {

// `lines` and `exitCode` are what the tests judge; `errors` only goes into the trace shown with a
// failure, and `ms` covers the whole run from start to exit.
struct DoctorRun {
    int exitCode = -1;
    QStringList lines;
    qint64 ms = 0;
    QString errors;
};

// Runs it while our event loop keeps serving the clipboard it reads.
DoctorRun runDoctor(const QTemporaryDir &home, const QProcessEnvironment &extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // Removed before `extra` is inserted, and the order matters: by default the doctor sees only
    // X11, while the sway test can put its own display back.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(extra);
    QProcess doctor;
    doctor.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    doctor.start(QStringLiteral(SCRIVO_BINARY), {QStringLiteral("--doctor")});
    // A blocking `waitForFinished` would stop this process from answering clipboard requests, and
    // the doctor would wait for the text the test itself owns.
    spinUntil([&] { return doctor.state() == QProcess::NotRunning; }, 30000);
    DoctorRun run;
    run.ms = timer.elapsed();
    run.exitCode = doctor.exitStatus() == QProcess::NormalExit ? doctor.exitCode() : -1;
    run.lines = QString::fromUtf8(doctor.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(doctor.readAllStandardError());
    return run;
}

// A quiet tone into the FIFO microphone for as long as it lives.
struct Tone {
    // Only a reference, so the server has to outlive the tone. The tests declare `pulse` first,
    // which makes it go last.
    PrivatePulseServer &pulse;
    std::atomic<bool> stop{false};
    // The thread starts as soon as this member is initialised and at once uses `pulse` and `stop`.
    // Members are initialised in the order they are declared, so `writer` must stay the last of
    // the three.
    std::thread writer{[this] {
        std::vector<std::int16_t> chunk(320); // 20 ms at 16 kHz
        // One chunk is computed once and repeated. At 440 Hz its 20 ms hold 8.8 periods, so the
        // wave jumps at each seam, which does no harm where sound only has to be heard. The peak
        // of 4000 is about an eighth of the 16-bit range.
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = std::int16_t(4000 * std::sin(2 * M_PI * 440 * double(i) / 16000));
        while (!stop) {
            pulse.write(chunk);
            // Each round supplies 20 ms of sound and sleeps for 18, which leaves about 2 ms for
            // the write and the wake-up so that the supply keeps pace.
            std::this_thread::sleep_for(std::chrono::milliseconds(18));
        }
    }};
    explicit Tone(PrivatePulseServer &p) : pulse(p) {}
    ~Tone()
    {
        // The flag must be set before `join`, or the loop would never end. Without the join,
        // destroying a running `std::thread` would terminate the test program.
        stop = true;
        writer.join();
    }
};

// Checks the layout scripts rely on: a level padded to four characters, a space, a check's name, a
// colon and some text, as in "ok   paste: S...". Names may have lower-case English letters only,
// so the German run is not put through this.
void expectEveryLineALevel(const DoctorRun &run)
{
    static const QRegularExpression shape(QStringLiteral("^(ok  |warn|fail) [a-z -]+: \\S"));
    for (const QString &line : run.lines)
        EXPECT_TRUE(shape.match(line).hasMatch()) << line.toStdString();
    EXPECT_LT(run.ms, 20000) << "done within 20 s";
}

bool hasLine(const DoctorRun &run, const QString &start)
{
    return std::any_of(run.lines.begin(), run.lines.end(), [&](const QString &line) { return line.startsWith(start); });
}

} // namespace

// The whole run on X11 with a live microphone and a known clipboard: first the form of the output,
// then each check's level, and last the clipboard as the doctor left it.
TEST(DoctorCommand, ThisX11SessionCanDictate)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the test rig's X server";
    QTemporaryDir home;
    // One channel at 16000 Hz, the rate for which `Tone` computes its samples.
    PrivatePulseServer pulse(PrivatePulseServer::Mic{16000, 1});
    Tone tone(pulse);
    // This process owns the clipboard from here on, so the doctor has foreign content to preserve
    // during its test paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own clipboard"));

    const DoctorRun run = runDoctor(home);
    SCOPED_TRACE(run.lines.join(QLatin1Char('\n')).toStdString() + "\n" + run.errors.toStdString());
    expectEveryLineALevel(run);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(hasLine(run, QStringLiteral("fail")));
    // `mid(5)` cuts off the level and its space: "warn tray: ..." becomes "tray: ...". The count
    // must be exactly one, so a check that is missing and one reported twice both fail, whatever
    // its level.
    for (const char *check : {"session", "push-to-talk", "paste", "clipboard", "microphone", "speech model", "secret store",
                              "tray", "media players", "sounds", "autostart"})
        EXPECT_EQ(std::count_if(run.lines.begin(), run.lines.end(),
                                [&](const QString &l) { return l.mid(5).startsWith(QLatin1String(check) + QLatin1Char(':')); }),
                  1)
            << check;
    EXPECT_TRUE(hasLine(run, QStringLiteral("ok   paste:"))) << "the marker reached the doctor's own window";
    EXPECT_TRUE(hasLine(run, QStringLiteral("ok   clipboard:"))) << "and the clipboard came back";
    EXPECT_TRUE(hasLine(run, QStringLiteral("ok   microphone:"))) << "the tone was heard";
    EXPECT_TRUE(hasLine(run, QStringLiteral("ok   media players: no media player is running now")));
    // The fresh home holds no model. That is a warning and not a failure, which is why the exit
    // code above can be 0.
    EXPECT_TRUE(hasLine(run, QStringLiteral("warn speech model:"))) << "no model yet: download it in Settings → Models";
    // The model line names the CPU module chosen for this processor.
    static const QRegularExpression cpuModule(QStringLiteral("^warn speech model: .*; the engine runs on the CPU \\((sse42|sandybridge|haswell|alderlake|skylakex|icelake)\\)"));
    // The pattern is tied to the speech model line and takes only one of the six listed names; a
    // fallback under another name would fail here.
    EXPECT_TRUE(std::any_of(run.lines.begin(), run.lines.end(), [](const QString &l) { return cpuModule.match(l).hasMatch(); }));
    // No Scrivo runs here: nothing shows its icon, so the line does not claim it.
    EXPECT_TRUE(hasLine(run, QStringLiteral("ok   tray: a system tray is there for Scrivo's icon")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own clipboard"));
    // Stores the duration with the test's results, so it can be followed even while it stays under
    // the limit.
    RecordProperty("doctor_ms", int(run.ms));
}

// Under a German desktop the doctor speaks German, as the app does; the level
// words stay for scripts.
TEST(DoctorCommand, SpeaksTheDesktopsLanguage)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the test rig's X server";
    QTemporaryDir home;
    PrivatePulseServer pulse(PrivatePulseServer::Mic{16000, 1});
    Tone tone(pulse);
    QProcessEnvironment german;
    // LC_ALL takes precedence over LANG, and LANGUAGE can name a language of its own, so all three
    // are set; one inherited value could otherwise bring English back.
    german.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    german.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    german.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    const DoctorRun run = runDoctor(home, german);
    SCOPED_TRACE(run.lines.join(QLatin1Char('\n')).toStdString() + "\n" + run.errors.toStdString());
    // Names and texts are translated while "warn" and "ok" stay as they are, so a script reading
    // the first five characters works in any language.
    EXPECT_TRUE(hasLine(run, QStringLiteral("warn Sprachmodell: ")));
    EXPECT_TRUE(hasLine(run, QStringLiteral("ok   Mikrofon: ")));
    EXPECT_TRUE(hasLine(run, QStringLiteral("ok   Infobereich: ")));
    EXPECT_FALSE(hasLine(run, QStringLiteral("warn speech model:"))) << "nothing left in English";
}

TEST(DoctorCommand, AStoppedSoundServerFailsTheMicrophone)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the test rig's X server";
    QTemporaryDir home;
    PrivatePulseServer pulse(PrivatePulseServer::Mic{16000, 1});
    // Killed before the doctor starts, so it meets a dead server from the beginning. No `Tone` is
    // made, as nobody would read what it writes.
    pulse.kill();

    const DoctorRun run = runDoctor(home);
    SCOPED_TRACE(run.lines.join(QLatin1Char('\n')).toStdString());
    // One failed check must not spoil the form of the others, nor may waiting for the dead server
    // take the run past its time limit.
    expectEveryLineALevel(run);
    EXPECT_TRUE(hasLine(run, QStringLiteral("fail microphone: no sound server answers — start PipeWire")));
    EXPECT_EQ(run.exitCode, 1);
}

// Under the rig's headless sway the test paste goes through the virtual
// keyboard into a native Wayland window of the doctor's own.
TEST(DoctorCommand, ThisSwaySessionCanDictate)
{
    // The rig names its sway in a variable of its own, as the test program itself may be running
    // on X11.
    const QString display = qEnvironmentVariable("SCRIVO_TEST_WAYLAND_DISPLAY");
    if (display.isEmpty())
        GTEST_SKIP() << "needs the test rig's headless sway";
    QTemporaryDir home;
    QProcessEnvironment wayland;
    wayland.insert(QStringLiteral("WAYLAND_DISPLAY"), display);
    wayland.insert(QStringLiteral("SWAYSOCK"), qEnvironmentVariable("SCRIVO_TEST_SWAYSOCK"));
    wayland.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("sway"));
    // The shell tools need the same Wayland variables as the doctor, so that both work on one
    // clipboard.
    QProcessEnvironment tools = QProcessEnvironment::systemEnvironment();
    tools.insert(wayland);
    // Returns standard output alone; a command that fails or takes over five seconds shows up as
    // missing text in the comparison.
    auto onWayland = [&](const QString &command) {
        QProcess shell;
        shell.setProcessEnvironment(tools);
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
        shell.waitForFinished(5000);
        return shell.readAllStandardOutput();
    };
    // Here `wl-copy` owns the clipboard, not this process, and it stays in the background to serve
    // it after the shell has returned.
    onWayland(QStringLiteral("printf 'kept on sway' | wl-copy"));
    const DoctorRun run = runDoctor(home, wayland);
    SCOPED_TRACE(run.lines.join(QLatin1Char('\n')).toStdString());
    expectEveryLineALevel(run);
    EXPECT_TRUE(hasLine(run, QStringLiteral("ok   session: Wayland, sway; Scrivo's windows run natively")));
    // The warning and the binding are looked for separately, as the binding may be printed on a
    // different line.
    EXPECT_TRUE(hasLine(run, QStringLiteral("warn push-to-talk:")) && run.lines.join(QString()).contains(QStringLiteral("bindsym --release")))
        << "the exact bindings to set up";
    EXPECT_TRUE(hasLine(run, QStringLiteral("ok   paste: Scrivo pastes with the compositor's virtual keyboard. A test paste")));
    EXPECT_TRUE(hasLine(run, QStringLiteral("ok   clipboard: what was on it")));
    EXPECT_EQ(run.exitCode, 0);
    // Read only after the doctor has exited, so a clipboard that was restored but vanished along
    // with the doctor's process would be caught.
    EXPECT_EQ(onWayland(QStringLiteral("wl-paste --no-newline")), "kept on sway") << "still there after the doctor left";
}
