#include "speech/EngineRouter.h"
#include "support/Async.h"
#include "support/GatedEngine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scrivo;
using scrivo::test::GatedEngine;

namespace {
const QString whisperModel = QStringLiteral("openai_whisper-base");
const QString otherWhisperModel = QStringLiteral("openai_whisper-tiny");
const QString parakeetModel = QStringLiteral("nvidia_parakeet-tdt-0.6b-v3-q8_0");
} // namespace

// Loads asked for while an earlier one still waits (an engine's worker busy
// with a transcription) end with the model asked for last, alone in memory,
// and transcriptions going to its engine.
TEST(EngineRouter, TheModelAskedForLastWinsWhenLoadsOverlap)
{
    struct Case {
        const char *name;
        std::vector<QString> loads; // asked for in this order
        bool holdWhisper;           // whose unloads wait (its worker busy) until all are asked for
        QString expectedText;
    };
    const Case cases[] = {
        {"parakeet, then whisper", {parakeetModel, whisperModel}, true, "whisper " + whisperModel},
        {"whisper, then parakeet", {whisperModel, parakeetModel}, false, "parakeet " + parakeetModel},
        {"parakeet, whisper, parakeet", {parakeetModel, whisperModel, parakeetModel}, true, "parakeet " + parakeetModel},
        {"two whisper models around parakeet", {otherWhisperModel, parakeetModel, whisperModel}, false,
         "whisper " + whisperModel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto whisper = std::make_shared<GatedEngine>(QStringLiteral("whisper"));
        auto parakeet = std::make_shared<GatedEngine>(QStringLiteral("parakeet"));
        Notifier unloadsHeld;
        GatedEngine &held = c.holdWhisper ? *whisper : *parakeet;
        held.unloadGate = &unloadsHeld;
        EngineRouter router(whisper, parakeet);

        std::vector<QCoro::Task<void>> loads;
        for (const QString &id : c.loads)
            loads.push_back(router.loadModel(id));
        held.unloadGate = nullptr;
        unloadsHeld.notify();
        for (auto &load : loads)
            test::await(std::move(load));

        EXPECT_EQ(test::await(router.transcribeText({0.0f})).toStdString(), c.expectedText.toStdString());
        const bool parakeetLast = c.loads.back() == parakeetModel;
        EXPECT_EQ(whisper->loaded.has_value(), !parakeetLast) << "one model in memory";
        EXPECT_EQ(parakeet->loaded.has_value(), parakeetLast) << "one model in memory";
    }
}
