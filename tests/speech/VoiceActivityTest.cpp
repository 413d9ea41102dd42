/*
 * Feeds a real recording, synthesised speech, silence and faint noise through the voice activity
 * detector and checks the per-frame speech probabilities. One helper begins a session, passes the
 * clip on in chunks and flushes; the result is then reduced to the share of frames at 0.5 or more.
 * The first test uses one detector for all its clips, so its checks also rely on begin() starting
 * afresh.
 */
#include "base/Samples.h"
#include "speech/VoiceActivity.h"
#include "support/Async.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <random>

using namespace scrivo;

namespace {

const QString vadModel = QStringLiteral(SCRIVO_VAD_MODEL_FILE);

double speechShare(const std::vector<float> &probs)
{
    return probs.empty() ? 0.0 : double(std::count_if(probs.begin(), probs.end(), [](float p) { return p >= 0.5f; })) / probs.size();
}

std::vector<float> probabilitiesOf(VoiceActivity &vad, const std::vector<float> &samples, std::size_t chunk)
{
    EXPECT_TRUE(test::await(vad.begin()));
    std::vector<float> probs;
    for (std::size_t at = 0; at < samples.size(); at += chunk) {
        // The last chunk may be shorter, so its end is capped at the clip's.
        std::vector<float> part(samples.begin() + at, samples.begin() + std::min(samples.size(), at + chunk));
        const auto some = test::await(vad.probabilities(std::move(part)));
        probs.insert(probs.end(), some.begin(), some.end());
    }
    // Samples that do not fill a frame come out only here; without it the last frame would be
    // missing.
    const auto rest = test::await(vad.flush());
    probs.insert(probs.end(), rest.begin(), rest.end());
    return probs;
}

} // namespace

TEST(VoiceActivity, TellsSpeechFromSilenceAndNoiseInAnyChunking)
{
    VoiceActivity vad(vadModel);
    const auto jfk = test::readWav16k(test::dataPath("jfk.wav"));
    const auto whole = probabilitiesOf(vad, jfk, jfk.size());
    // One probability per 512 samples, rounded up: 1000 samples give (1000 + 511) / 512 = 2
    // frames.
    EXPECT_EQ(whole.size(), (jfk.size() + 511) / 512);
    EXPECT_GT(speechShare(whole), 0.5);
    // Chunks of any size as the microphone delivers them: the same frames, the same answers.
    const auto chunked = probabilitiesOf(vad, jfk, 4000);
    ASSERT_EQ(chunked.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i)
        EXPECT_NEAR(chunked[i], whole[i], 1e-4) << "frame " << i;

    // A fixed seed, so repeated runs hear the same noise.
    std::mt19937 random(7);
    std::normal_distribution<float> hiss(0.0f, 0.03f);
    std::vector<float> noise(samplesPerSecond * 3);
    for (float &s : noise)
        s = hiss(random);
    for (const auto &clip : {std::vector<float>(samplesPerSecond * 3, 0.0f), noise})
        EXPECT_EQ(speechShare(probabilitiesOf(vad, clip, 3200)), 0.0);
    EXPECT_GT(speechShare(probabilitiesOf(vad, test::speak("Yes."), 3200)), 0.0);
}

TEST(VoiceActivity, WithoutItsModelSaysSo)
{
    QTemporaryDir dir;
    VoiceActivity vad(dir.filePath(QStringLiteral("missing.bin")));
    EXPECT_FALSE(test::await(vad.begin()));
    // 1024 samples would fill two frames, so the empty answer comes from the failed begin().
    EXPECT_TRUE(test::await(vad.probabilities(std::vector<float>(1024, 0.1f))).empty());
    QFile broken(dir.filePath(QStringLiteral("broken.bin")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("lmgg not a model");
    // Closing writes the buffered bytes out before the detector opens the file.
    broken.close();
    VoiceActivity damaged(broken.fileName());
    EXPECT_FALSE(test::await(damaged.begin()));
}
