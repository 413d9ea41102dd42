/*
 * Damages a real tiny model in many ways and checks that ggmlModelProblem reports the damage
 * before whisper.cpp reads the file. One test makes chosen edits and expects matching messages,
 * also through WhisperEngine. The other applies random edits in place and loads some of the files
 * that pass in a child process, so a crash there cannot end the test run. Both take tensor header
 * offsets from a first check of the undamaged file.
 */
#include "base/Error.h"
#include "speech/ModelFileCheck.h"
#include "speech/ModelFiles.h"
#include "speech/WhisperEngine.h"
#include "support/Async.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

using namespace scrivo;

namespace {

struct ModelFile : ::testing::Test {
    QTemporaryDir dir;
    QByteArray tiny;

    // Skipping here also skips the test body, so the tests can rely on `tiny` holding the model.
    void SetUp() override
    {
        QFile f(test::dataPath("ggml-tiny.bin"));
        if (!f.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "needs the converted tiny model (scripts/prepare-test-data.sh)";
        tiny = f.readAll();
    }
    // Repeated calls with the default name replace the same file. It is closed on return, so the
    // path can be read at once.
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("model.bin"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    // The bytes come in by value, so each edit starts from an intact `tiny`.
    static QByteArray withInt32(QByteArray bytes, qsizetype offset, std::int32_t value)
    {
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    }
    // The check fills `headers` with the offset of each tensor header; -1 means it found none.
    qint64 firstTensorHeader()
    {
        QList<qint64> headers;
        EXPECT_FALSE(ggmlModelProblem(write(tiny), &headers));
        return headers.value(0, -1);
    }
};

// Exit status of the probe that loads a file with whisper.cpp in a process of its own.
int loadInAChild(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral(SCRIVO_MODEL_LOAD_PROBE), {path});
    probe.waitForFinished(60000);
    // A crash is reported as -1, apart from the exit codes with which the probe can report a load
    // that was refused.
    return probe.exitStatus() == QProcess::CrashExit ? -1 : probe.exitCode();
}

} // namespace

TEST_F(ModelFile, CorruptFilesAreNamedNeverLoaded)
{
    EXPECT_FALSE(ggmlModelProblem(write(tiny))) << "the real model passes";
    const qint64 tensor = firstTensorHeader();
    // Later edits and cuts are placed relative to this offset, so the test cannot go on without
    // it.
    ASSERT_GT(tensor, 0);
    QByteArray randomTail = tiny.left(4);
    for (int i = 0; i < 4096; ++i)
        randomTail.append(char(QRandomGenerator::global()->bounded(256)));

    struct Case {
        const char *name;
        QByteArray bytes;
        const char *says;
    };
    // Offsets count bytes from the start: 4 is the vocabulary size, 20 the audio layers, 44 the
    // weight type, and 48 begins the mel filters. In a tensor header the dimension count comes
    // first, the name length at +4 and the type at +8. The first tensor follows the vocabulary
    // directly, so cutting 1000 bytes before it ends inside the vocabulary, and cutting at +6 ends
    // inside the name length.
    const Case cases[] = {
        {"empty", QByteArray(), "the file is empty"},
        {"not ggml", QByteArray("GGUF....") + QByteArray(100, 0), "not a whisper.cpp"},
        {"weight type 99 (offset 44)", withInt32(tiny, 44, 99), "weight type (99) is unknown"},
        {"weight type 4", withInt32(tiny, 44, 4), "weight type (4) is unknown"},
        {"random bytes after the magic", randomTail, ""},
        {"vocabulary size huge", withInt32(tiny, 4, 1 << 30), "vocabulary size"},
        {"audio layers zero", withInt32(tiny, 20, 0), "audio layers (0)"},
        {"mel filters huge", withInt32(tiny, 48, 100000), "mel filter table"},
        {"five dimensions", withInt32(tiny, tensor, 5), "has 5 dimensions"},
        {"negative name length", withInt32(tiny, tensor + 4, -7), "damaged name"},
        {"tensor type 99", withInt32(tiny, tensor + 8, 99), "unknown type (99)"},
        {"truncated in the header", tiny.left(30), "ends inside its header"},
        {"truncated in the filters", tiny.left(100), "mel filters"},
        {"truncated in the vocabulary", tiny.left(tensor - 1000), "vocabulary"},
        {"truncated in a tensor header", tiny.left(tensor + 6), "header of tensor 1"},
        {"truncated in the weights", tiny.left(tiny.size() - 10), "incomplete"},
        {"header only", tiny.left(tensor), "holds no weights"},
        {"a large model claimed by a small file", withInt32(withInt32(tiny, 24, 1280), 36, 1280), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto problem = ggmlModelProblem(write(c.bytes));
        // Has to stop the test when no problem is found, since the next line reads the message.
        ASSERT_TRUE(problem);
        EXPECT_TRUE(problem->contains(QLatin1String(c.says))) << problem->toStdString();
    }

    // The engine names the file and says what is wrong, instead of aborting.
    const QString folder = *ModelFiles::localModelFolder(QStringLiteral("openai_whisper-tiny"), dir.filePath(QStringLiteral("Models")));
    // QFile::copy does not create folders, so the model's folder must exist first.
    QDir().mkpath(folder);
    QFile::copy(write(withInt32(tiny, 44, 99)), folder + QStringLiteral("/ggml-model.bin"));
    WhisperEngine engine(dir.filePath(QStringLiteral("Models")));
    try {
        test::await(engine.loadModel(QStringLiteral("openai_whisper-tiny")));
        // Reached only if loading did not throw.
        FAIL() << "a corrupt model loaded";
    } catch (const ScrivoError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("The model file %1/ggml-model.bin is damaged (its weight type (99) is unknown). Delete it in Settings → Models, then dictate again to download it anew.")
                                       .arg(folder));
    }
}

// Random damage to the headers, within a bounded time: the check never
// crashes or hangs, and whatever it lets through whisper.cpp loads or refuses
// without taking the process down.
TEST_F(ModelFile, MutatedHeadersNeverCrash)
{
    QList<qint64> headers;
    ASSERT_FALSE(ggmlModelProblem(write(tiny), &headers));
    // The first tensor header starts where the vocabulary ends, so offsets below this lie in the
    // file header, filters or vocabulary.
    const qint64 vocabularyEnd = headers.first();
    QRandomGenerator random(20261217); // the same damage every run
    QElapsedTimer budget;
    budget.start();
    int checked = 0, passed = 0, loaded = 0;
    const QString path = write(tiny, QStringLiteral("mutated.bin"));
    // Stays open for the whole loop, so each round changes a few bytes in place instead of writing
    // the whole model again.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // At least 100 even where a sanitizer makes each load in a child slow.
    while ((budget.elapsed() < 8000 || checked < 100) && checked < 3000) {
        // Half the time somewhere before the weights, half in a tensor header.
        const qint64 at = random.bounded(2) ? random.bounded(vocabularyEnd)
                                            : headers[random.bounded(int(headers.size()))] + random.bounded(40);
        // One to four bytes are changed.
        const int count = 1 + random.bounded(4);
        file.seek(at);
        const QByteArray original = file.read(count);
        // Has the length of what was actually read, so damage near the end cannot make the file
        // longer.
        QByteArray damaged = original;
        for (char &byte : damaged)
            byte = char(random.bounded(256));
        // Reading moved the position on; without going back, the damage would land after the bytes
        // that were saved.
        file.seek(at);
        file.write(damaged);
        // The check opens the path by itself and would miss bytes still in this object's buffer.
        file.flush();
        ++checked;
        if (!ggmlModelProblem(path)) {
            ++passed;
            // Starting a process and loading a model is slow, so at most 8 files are tried. Damage
            // before the tensor headers is left to the check alone.
            if (loaded < 8 && at >= vocabularyEnd) { // the damage is in a tensor header: load it for real
                ++loaded;
                // A refusal by whisper.cpp is fine here; only a crash gives -1.
                EXPECT_NE(loadInAChild(path), -1) << "whisper.cpp crashed on a file the check let through (offset " << at << ")";
            }
        }
        // Undoes the damage so that each round tests one edit on a good file and edits do not pile
        // up.
        file.seek(at);
        file.write(original);
        file.flush();
    }
    RecordProperty("mutations", checked);
    RecordProperty("passed_check", passed);
    RecordProperty("loaded_in_child", loaded);
    EXPECT_GE(checked, 100);
    // Exit code 0 is required here, unlike in the loop. It shows that every edit was undone and
    // that the probe can load a good file, without which the loop's results would mean little.
    EXPECT_EQ(loadInAChild(path), 0) << "the undamaged file still loads";
}
