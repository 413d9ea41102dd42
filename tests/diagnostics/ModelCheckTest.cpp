// The doctor's speech model line against real files: it names the CPU module
// that runs the engine on this processor whether the model is there, missing
// or damaged, and says which of the three it is.
#include "diagnostics/ModelCheck.h"
#include "speech/CpuBackend.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace scrivo;
using Level = DiagnosticResult::Level;

TEST(ModelCheck, TheLineNamesTheCpuModuleChosenForThisProcessor)
{
    const auto best = CpuBackend::bestModule(CpuBackend::moduleFolder());
    ASSERT_TRUE(best) << "no CPU module next to the test";
    const QString runsOn = QStringLiteral("the engine runs on the CPU (%1)").arg(best->level);
    const QString id = QStringLiteral("openai_whisper-tiny"); // not in the catalogue: no published size to compare

    enum class File { missing, intact, cut };
    const struct {
        File file;
        Level level;
        const char *says;
    } cases[] = {
        {File::missing, Level::warn, "is not downloaded yet"},
        {File::intact, Level::ok, "intact"},
        {File::cut, Level::fail, "is damaged"},
    };
    for (const auto &c : cases) {
        QTemporaryDir models;
        if (c.file != File::missing)
            test::installTinyModel(models.path(), id);
        if (c.file == File::cut) {
            QFile file(*ModelFiles::modelFileIn(*ModelFiles::localModelFolder(id, models.path()), id));
            ASSERT_TRUE(file.resize(4096));
        }
        const DiagnosticResult result = checkModel(id, models.path());
        SCOPED_TRACE(result.line().toStdString());
        EXPECT_EQ(result.level, c.level);
        EXPECT_TRUE(result.line().contains(QLatin1String(c.says)));
        if (c.file != File::cut) // a damaged file is named instead
            EXPECT_TRUE(result.line().contains(runsOn));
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
