#pragma once

#include "audio/AudioCapturing.h"
#include "base/Error.h"
#include "insertion/TextInjector.h"
#include "speech/ModelFiles.h"
#include "speech/TranscriptionEngine.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include <map>

namespace scrivo::test {

// Each fake records what it was asked to do.

class FakeCapture : public AudioCapturing {
public:
    QStringList calls;
    std::vector<float> samples = std::vector<float>(16000, 0.1f);
    std::map<std::uint64_t, int> failStartAfterMs; // session -> fail after this delay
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
        throw ScrivoError(QStringLiteral("Scrivo.Audio"), -1, QStringLiteral("No active audio input device available."));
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
        co_return std::vector<float>(samples);
    }
    QCoro::Task<void> cancelCapture(std::optional<std::uint64_t> id) override
    {
        calls << QStringLiteral("cancel %1").arg(id.value_or(0));
        co_return;
    }
};

class FakeEngine : public TranscriptionEngine {
public:
    QString transcript = QStringLiteral(" um hello world ");
    bool failTranscription = false;
    QStringList calls;
    QStringList prompts; // the decoder prompt of each transcription
    QCoro::Task<void> loadModel(QString id) override
    {
        calls << "load " + id;
        co_return;
    }
    QCoro::Task<TranscriptionResult> transcribe(TranscriptionRequest request) override
    {
        calls << "transcribe " + request.language.rawValue();
        prompts << request.prompt;
        if (failTranscription)
            throw ScrivoError(QStringLiteral("Scrivo.Transcription"), -1, QStringLiteral("No Whisper model is currently loaded."));
        TranscriptionResult result;
        result.text = transcript;
        co_return result;
    }
    QCoro::Task<void> unloadModel() override { co_return; }
};

class FakeInjector : public TextInjector {
public:
    QStringList pasted;
    std::optional<TextInjectionError::Case> failWith;
    QCoro::Task<void> insertAtCursor(QString text, CancellationToken) override
    {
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
