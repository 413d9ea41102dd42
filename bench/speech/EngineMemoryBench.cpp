// The engine's resident memory with the base model loaded: warm after short
// dictations, right after a long one (120 s), and after a short one that
// follows it. A long dictation must not leave the process larger.
// Model: .cache/test-data/ggml-base.bin (scripts/prepare-test-data.sh base).
// Usage: engine_memory_bench [--tiny] [--seconds N]
#include "base/Samples.h"
#include "speech/ModelFiles.h"
#include "speech/WhisperEngine.h"
#include "support/Async.h"
#include "support/TestData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

using namespace scrivo;

namespace {

double rssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Lets work the engine queued after a transcription finish first.
double settledRssMiB()
{
    QThread::msleep(300);
    QCoreApplication::processEvents();
    return rssMiB();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool tiny = arguments.contains(QStringLiteral("--tiny"));
    double longSeconds = 120;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--seconds")); at >= 0 && at + 1 < arguments.size())
        longSeconds = arguments[at + 1].toDouble();

    const QString modelId = tiny ? QStringLiteral("openai_whisper-tiny.en") : QStringLiteral("openai_whisper-base.en");
    QTemporaryDir models;
    const QString folder = *ModelFiles::localModelFolder(modelId, models.path());
    QDir().mkpath(folder);
    const auto remote = ModelFiles::remoteFile(modelId);
    QFile::link(test::dataPath(tiny ? "ggml-tiny.bin" : "ggml-base.bin"),
                QDir(folder).filePath(remote ? remote->fileName : QStringLiteral("ggml-model.bin")));

    // The JFK sample (11 s) again and again with a second of silence between.
    const std::vector<float> jfk = test::readWav16k(test::dataPath("jfk.wav"));
    const std::vector<float> shortOne(jfk.begin(), jfk.begin() + samplesPerSecond * 5);
    std::vector<float> longOne;
    while (longOne.size() < std::size_t(longSeconds * samplesPerSecond)) {
        longOne.insert(longOne.end(), jfk.begin(), jfk.end());
        longOne.insert(longOne.end(), samplesPerSecond, 0.0f);
    }
    longOne.resize(std::size_t(longSeconds * samplesPerSecond));

    std::printf("start: %.1f MiB\n", rssMiB());
    WhisperEngine engine(models.path());
    test::await(engine.loadModel(modelId));
    std::printf("model loaded: %.1f MiB\n", settledRssMiB());
    for (int i = 0; i < 3; ++i)
        test::await(engine.transcribeText(shortOne));
    const double warm = settledRssMiB();
    std::printf("warm, after three 5 s dictations: %.1f MiB\n", warm);
    QElapsedTimer clock;
    clock.start();
    test::await(engine.transcribeText(longOne));
    const double took = clock.nsecsElapsed() / 1e9;
    const double afterLong = settledRssMiB();
    std::printf("after a %.0f s dictation (%.1f s): %.1f MiB (%+.1f)\n", longSeconds, took, afterLong, afterLong - warm);
    test::await(engine.transcribeText(shortOne));
    const double afterShort = settledRssMiB();
    std::printf("after another 5 s dictation: %.1f MiB (%+.1f)\n", afterShort, afterShort - warm);
    return 0;
}
