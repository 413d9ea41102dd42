#pragma once

#include "base/Cancellation.h"
#include "base/Samples.h"
#include "speech/TranscriptionEngine.h"

#include <QString>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace scrivo {

// Where dictations are transcribed: by whisper.cpp here, or by a server that
// speaks the OpenAI audio API. Stored as "local" / "remote".
enum class TranscriptionPlace { local, remote };

QString rawValue(TranscriptionPlace place);
TranscriptionPlace transcriptionPlaceFromRawValue(const QString &raw); // anything unknown: local

// The server as the user set it up.
struct RemoteTranscriptionSettings {
    QString baseURL; // e.g. http://127.0.0.1:8080/v1; Scrivo posts to <base>/audio/transcriptions
    QString model;   // sent as "model"
};

// How long Scrivo waits for a server, and how much answer it reads.
struct RemoteTranscriptionLimits {
    std::chrono::milliseconds connect{4000};
    // The whole request: this much, plus the time per second of audio
    // (uploading it and a slow server's inference grow with it).
    std::chrono::milliseconds base{10000};
    std::chrono::milliseconds perAudioSecond{1000};
    qint64 maxAnswerBytes = 1024 * 1024; // hours of text

    std::chrono::milliseconds totalFor(std::size_t samples) const
    {
        return base + std::chrono::duration_cast<std::chrono::milliseconds>(perAudioSecond * durationOf(samples).count());
    }
};

// Reads the key afresh for each request (a keyring; may be slow).
using RemoteKeySource = std::function<QCoro::Task<std::optional<QString>>()>;

// One remote transcription's answer and how long the round trip took.
struct RemoteAnswer {
    QString text;
    std::chrono::milliseconds roundTrip{0};
};

// The engine that sends each recording to a transcription server:
// POST <base>/audio/transcriptions, multipart form with the recording as a
// 16 kHz mono 16-bit WAV `file`, `model`, `response_format=json`, the
// `language` unless it is detected, and the `prompt` when there is one; the
// key, when set, as a bearer token. Recordings go out only over https or to
// this computer. Main thread (Qt Network); nothing to load.
class RemoteTranscriptionEngine : public TranscriptionEngine {
public:
    RemoteTranscriptionEngine(std::function<RemoteTranscriptionSettings()> settings, RemoteKeySource key,
                              QNetworkAccessManager *network, RemoteTranscriptionLimits limits = {});

    QCoro::Task<void> loadModel(QString) override { co_return; }
    QCoro::Task<void> unloadModel() override { co_return; }
    // The prompt (the user's vocabulary) goes along when there is one; the
    // context audio is left out; the language detected is not reported (the plain JSON
    // answer has none), so a later stretch is detected again.
    QCoro::Task<TranscriptionResult> transcribe(TranscriptionRequest request) override;

    // The text as the server wrote it, cleaned like a local transcript, and
    // the round trip.
    QCoro::Task<RemoteAnswer> request(std::vector<float> audioBuffer, DictationLanguage language, QString prompt,
                                      CancellationToken cancel = {});

    // The short recording "Test Connection" sends: one second of silence.
    static std::vector<float> connectionTestRecording();

    const RemoteTranscriptionLimits &limits() const { return m_limits; }

private:
    std::function<RemoteTranscriptionSettings()> m_settings;
    RemoteKeySource m_key;
    QNetworkAccessManager *m_network;
    RemoteTranscriptionLimits m_limits;
};

} // namespace scrivo
