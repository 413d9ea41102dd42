// The doctor's speech model line against real files: it names the CPU module
// that runs the engine on this processor whether the model is there, missing
// or damaged, and says which of the three it is.
#include "diagnostics/ModelCheck.h"
#include "speech/CpuBackend.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace scrivo;
using Level = DiagnosticResult::Level;

TEST(ModelCheck, TheLineNamesTheCpuModuleChosenForThisProcessor)
{
    const auto best = CpuBackend::bestModule(CpuBackend::moduleFolder());
    ASSERT_TRUE(best) << "no CPU module next to the test";
    const QString runsOn = QStringLiteral("the engine runs on the CPU (%1)").arg(best->level);
    const QString tiny = QStringLiteral("openai_whisper-tiny"); // not in the catalogue: no published size to compare
    const QString base = QStringLiteral("openai_whisper-base.en");

    // What lies at the catalogue file's place: a file put there by hand or cut
    // short is called damaged, never "not downloaded", and an unknown name is
    // never offered for download.
    enum class File { missing, intact, cut, empty, random, folder };
    const struct {
        const QString &id;
        File file;
        Level level;
        const char *says;
    } cases[] = {
        {base, File::missing, Level::warn, "is not downloaded yet"},
        {tiny, File::missing, Level::fail, "the selected model \"openai_whisper-tiny\" is not a model Scrivo knows"},
        {tiny, File::intact, Level::ok, "intact"},
        {tiny, File::cut, Level::fail, "is damaged"},
        {base, File::empty, Level::fail, "Base English is damaged: it is empty"},
        {base, File::random, Level::fail, "Base English is damaged: it is not a Whisper model file"},
        {base, File::folder, Level::fail, "Base English is damaged: it is a folder, not a file"},
    };
    for (const auto &c : cases) {
        QTemporaryDir models;
        const QString folder = *ModelFiles::localModelFolder(c.id, models.path());
        const QString catalogueFile = folder + QStringLiteral("/ggml-base.en.bin");
        QDir().mkpath(folder);
        switch (c.file) {
        case File::missing: break;
        case File::intact: test::installTinyModel(models.path(), c.id); break;
        case File::cut: {
            test::installTinyModel(models.path(), c.id);
            QFile file(*ModelFiles::modelFileIn(folder, c.id));
            ASSERT_TRUE(file.resize(4096));
            break;
        }
        case File::empty:
        case File::random: {
            QFile file(catalogueFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            if (c.file == File::random)
                file.write(QByteArray(70000, '\x5a') + QByteArray::number(qint64(0x1234567)));
            break;
        }
        case File::folder: ASSERT_TRUE(QDir().mkpath(catalogueFile)); break;
        }
        const DiagnosticResult result = checkModel(c.id, models.path());
        SCOPED_TRACE(result.line().toStdString());
        EXPECT_EQ(result.level, c.level);
        EXPECT_TRUE(result.line().contains(QLatin1String(c.says)));
        EXPECT_FALSE(result.line().contains(QLatin1String("()"))) << "a size that is not known is not shown empty";
        if (c.level != Level::fail) // a damaged file is named instead
            EXPECT_TRUE(result.line().contains(runsOn));
        if (c.level == Level::fail && c.id == base)
            EXPECT_TRUE(result.line().contains(catalogueFile)) << "names the file to replace";
    }
    EXPECT_EQ(CpuBackend::ensureLoaded().level, best->level) << "the module the line names is the one loaded";
}

// Where "Use the GPU" is on and a GPU is there, the line names it for
// Whisper's models; Parakeet's and a switched-off GPU leave the CPU module.
TEST(ModelCheck, TheLineNamesTheGpuWhereOneComputes)
{
    const auto best = CpuBackend::bestModule(CpuBackend::moduleFolder());
    ASSERT_TRUE(best);
    const QString cpu = QStringLiteral("the engine runs on the CPU (%1)").arg(best->level);
    const QString gpu = QStringLiteral("the engine runs on the GPU (Radeon RX 6600 (RADV NAVI23))");
    const auto aGpu = [] { return std::optional<QString>(QStringLiteral("Radeon RX 6600 (RADV NAVI23)")); };
    const auto noGpu = [] { return std::optional<QString>(); };
    const struct {
        const char *id;
        bool useGpu;
        bool gpuThere;
        bool onGpu;
    } cases[] = {
        {"openai_whisper-base", true, true, true},
        {"openai_whisper-base", false, true, false},
        {"openai_whisper-base", true, false, false},
        {"nvidia_parakeet-tdt-0.6b-v3-q8_0", true, true, false},
    };
    QTemporaryDir models; // nothing downloaded: the line still says where it would run
    for (const auto &c : cases) {
        const DiagnosticResult result = checkModel(QLatin1String(c.id), models.path(), c.useGpu,
                                                   c.gpuThere ? std::function<std::optional<QString>()>(aGpu) : noGpu);
        SCOPED_TRACE(result.line().toStdString());
        EXPECT_TRUE(result.line().contains(c.onGpu ? gpu : cpu));
    }
}
