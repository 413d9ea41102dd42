#pragma once

#include "base/Samples.h"
#include "audio/AudioCapturing.h"
#include "base/Error.h"
#include "insertion/TextInjector.h"
#include "speech/ModelFiles.h"
#include "speech/TranscriptionEngine.h"
#include "speech/VoiceActivity.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <map>

namespace scrivo::test {

// Each fake records what it was asked to do.

class FakeCapture : public AudioCapturing {
public:
    QStringList calls;
    std::vector<float> samples = std::vector<float>(samplesPerSecond, 0.1f);
    std::map<std::uint64_t, int> failStartAfterMs; // session -> fail after this delay
    int startFailures = 0; // how many of those failed by now
    int stopDelayMs = 0; // keeps the pipeline busy for this long after a release
    LevelHandler level;
    FailureHandler failure;

    QCoro::Task<void> setLevelHandler(LevelHandler handler) override
    {
        level = std::move(handler);
        co_return;
    }
    QCoro::Task<void> setFailureHandler(FailureHandler handler) override
    {
        failure = std::move(handler);
        co_return;
    }
    QCoro::Task<void> startCapture(std::uint64_t id) override
    {
        calls << QStringLiteral("start %1").arg(id);
        auto it = failStartAfterMs.find(id);
        if (it == failStartAfterMs.end())
            co_return;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(it->second);
        co_await timer;
        ++startFailures;
        throw ScrivoError(ErrorKind::noAudioInput, QStringLiteral("No active audio input device available."));
    }
    QCoro::Task<std::vector<float>> stopCapture(std::optional<std::uint64_t> id) override
    {
        calls << QStringLiteral("stop %1").arg(id.value_or(0));
        if (stopDelayMs > 0) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(stopDelayMs);
            co_await timer;
        }
        // What was never taken comes with the rest, as with the real capture.
        std::vector<float> rest;
        for (auto &chunk : std::exchange(live, {}))
            rest.insert(rest.end(), chunk.begin(), chunk.end());
        rest.insert(rest.end(), samples.begin(), samples.end());
        co_return rest;
    }
    QCoro::Task<void> cancelCapture(std::optional<std::uint64_t> id) override
    {
        calls << QStringLiteral("cancel %1").arg(id.value_or(0));
        co_return;
    }
    // What the microphone hears while the key is held: one chunk per look.
    std::deque<std::vector<float>> live;
    QCoro::Task<std::vector<float>> takeCapturedSamples(std::uint64_t) override
    {
        std::vector<float> chunk;
        if (!live.empty()) {
            chunk = std::move(live.front());
            live.pop_front();
        }
        co_return chunk;
    }
};

// Audio for the fakes: "speech" is a loud tone, anything quiet is not.
inline std::vector<float> fakeSpeech(double seconds) { return std::vector<float>(std::size_t(seconds * samplesPerSecond), 0.3f); }
inline std::vector<float> fakeSilence(double seconds) { return std::vector<float>(std::size_t(seconds * samplesPerSecond), 0.0f); }
inline std::vector<float> joined(std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Calls a frame speech when it is loud.
class FakeVoiceActivity : public VoiceActivityDetecting {
public:
    bool available = true;
    bool broken = false; // every look at the audio fails
    int begun = 0;
    std::vector<float> waiting;
    QCoro::Task<bool> begin() override
    {
        ++begun;
        waiting.clear();
        co_return available;
    }
    QCoro::Task<std::vector<float>> probabilities(std::vector<float> samples) override
    {
        if (broken)
            throw ScrivoError(ErrorKind::transcriptionFailed, QStringLiteral("The detector broke."));
        waiting.insert(waiting.end(), samples.begin(), samples.end());
        std::vector<float> probs;
        while (waiting.size() >= std::size_t(frameSamples)) {
            probs.push_back(loudness(waiting.data(), frameSamples));
            waiting.erase(waiting.begin(), waiting.begin() + frameSamples);
        }
        co_return probs;
    }
    QCoro::Task<std::vector<float>> flush() override
    {
        std::vector<float> probs;
        if (!waiting.empty())
            probs.push_back(loudness(waiting.data(), int(waiting.size())));
        waiting.clear();
        co_return probs;
    }
    static float loudness(const float *samples, int count)
    {
        double sum = 0;
        for (int i = 0; i < count; ++i)
            sum += std::abs(samples[i]);
        return sum / frameSamples > 0.05 ? 1.0f : 0.0f;
    }
};

class FakeEngine : public TranscriptionEngine {
public:
    QString transcript = QStringLiteral(" um hello world ");
    bool failTranscription = false;
    QStringList calls;
    QStringList replies;     // answered in turn before `transcript`
    int failures = 0;        // the next this many transcriptions fail
    int delayMs = 0;         // each transcription takes this long
    std::optional<QString> detects; // the language reported when asked to detect
    // Texts heard with context audio may open with the context's last words.
    bool mayRepeatBefore = false;
    struct Seen {
        std::size_t samples;
        QString language;
        QString prompt;
        std::size_t contextSamples;
        std::shared_ptr<const std::atomic<bool>> abandoned;
    };
    std::vector<Seen> requests;
    int answered = 0; // requests whose answer (or failure) is out
    std::optional<bool> useGpu; // as last set
    GpuOffer offer{std::nullopt, {}}; // why none: GpuBackend's words, in the language at the time asked
    QCoro::Task<void> loadModel(QString id) override
    {
        calls << "load " + id;
        co_return;
    }
    void setUseGpu(bool use) override { useGpu = use; }
    QCoro::Task<GpuOffer> gpuOffer() override
    {
        GpuOffer answer = offer; // a copy: GCC 12 moves a returned member out
        if (!answer.device && answer.whyNone.isEmpty())
            answer.whyNone = QCoreApplication::translate("GpuBackend", "No graphics card with a Vulkan driver was found.");
        co_return answer;
    }
    QCoro::Task<TranscriptionResult> transcribe(TranscriptionRequest request) override
    {
        calls << "transcribe " + request.language.rawValue();
        requests.push_back({request.samples.size(), request.language.rawValue(), request.prompt, request.contextSamples,
                            request.abandoned});
        const bool detecting = request.language.isAuto();
        if (delayMs > 0) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(delayMs);
            co_await timer;
        }
        ++answered;
        if (failTranscription || failures > 0) {
            --failures;
            throw ScrivoError(ErrorKind::modelNotLoaded, QStringLiteral("No Whisper model is currently loaded."));
        }
        TranscriptionResult result;
        result.text = replies.isEmpty() ? transcript : replies.takeFirst();
        result.mayRepeatBefore = mayRepeatBefore && request.contextSamples > 0;
        if (detecting)
            result.detectedLanguage = detects;
        co_return result;
    }
    QCoro::Task<void> unloadModel() override { co_return; }
};

class FakeInjector : public TextInjector {
public:
    QStringList pasted;
    std::vector<PasteOptions> options; // of each paste, failed ones too
    std::optional<TextInjectionError::Case> failWith;
    QCoro::Task<void> insertAtCursor(QString text, CancellationToken, PasteOptions pasteOptions) override
    {
        options.push_back(pasteOptions);
        if (failWith)
            throw TextInjectionError(*failWith);
        pasted << text;
        co_return;
    }
};

// Puts a file with a ggml header where the model manager looks for `id`, so a
// fake engine can "load" it.
inline void putFakeModel(const QString &modelsDirectory, const QString &id)
{
    const QString folder = *ModelFiles::localModelFolder(id, modelsDirectory);
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/ggml-model.bin"));
    file.open(QIODevice::WriteOnly);
    file.write("lmgg....");
}

} // namespace scrivo::test
