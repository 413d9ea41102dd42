// The Whisper engine on ggml's Vulkan module, against Mesa's software Vulkan
// (lavapipe): VK_ICD_FILENAMES points the Vulkan loader at it, and
// GGML_VK_VISIBLE_DEVICES names it, as software Vulkan is otherwise left out.
// Skipped when the build has no Vulkan module (SCRIVO_VULKAN, cmake/Whisper.cmake).
// Slow (lavapipe compiles each shader on first use): run alone with -L gpu.
#include "speech/CpuBackend.h"
#include "speech/GpuBackend.h"
#include "speech/WhisperEngine.h"
#include "support/Async.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

using namespace scrivo;

TEST(GpuEngine, OnSoftwareVulkanTheTextIsTheSameAsOnTheCpu)
{
    if (!GpuBackend::modulePath(CpuBackend::moduleFolder()))
        GTEST_SKIP() << "built without the Vulkan module";
    // Before the module loads: the Vulkan loader reads them when ggml asks for devices.
    qputenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json");
    qputenv("GGML_VK_VISIBLE_DEVICES", "0");
    const std::optional<QString> gpu = GpuBackend::device();
    ASSERT_TRUE(gpu) << "lavapipe (mesa-vulkan-drivers) not found through " << qgetenv("VK_ICD_FILENAMES").constData();
    EXPECT_TRUE(gpu->contains(QLatin1String("llvmpipe"))) << gpu->toStdString();

    QTemporaryDir dir;
    const QString id = QStringLiteral("openai_whisper-base");
    test::installTinyModel(dir.path(), id);
    WhisperEngine engine(dir.path());
    const char *sentence = "Please call me tomorrow morning.";
    const std::vector<float> speech = test::speak(sentence);
    const std::string said = test::joinedWords(sentence);

    engine.setUseGpu(true);
    test::await(engine.loadModel(id));
    EXPECT_EQ(engine.loadedOnGpu(), gpu);
    EXPECT_EQ(test::joinedWords(test::await(engine.transcribeText(speech))), said);

    // Switched off, the same model is loaded anew on the CPU.
    engine.setUseGpu(false);
    test::await(engine.loadModel(id));
    EXPECT_FALSE(engine.loadedOnGpu());
    EXPECT_EQ(test::joinedWords(test::await(engine.transcribeText(speech))), said);
}
