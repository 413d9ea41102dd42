#pragma once

#include "audio/AudioCapturing.h"
#include "base/TaskScope.h"
#include "dictation/ContextPolicy.h"
#include "dictation/DictationMessages.h"
#include "dictation/StretchCutter.h"
#include "speech/DictationLanguage.h"
#include "speech/ModelManager.h"
#include "speech/TranscriptionEngine.h"
#include "speech/VoiceActivity.h"
#include "vocabulary/Vocabulary.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace scrivo {

// A display server that does not say which application has the focus costs a
// dictation at most this.
inline constexpr std::chrono::milliseconds targetAnswerLimit{500};

// What the streaming part of a dictation uses of the outside world.
struct StreamingServices {
    std::shared_ptr<AudioCapturing> audioCapture;
    std::shared_ptr<TranscriptionEngine> transcriptionEngine;
    std::shared_ptr<TranscriptionEngine> remoteTranscriptionEngine; // may be null
    ModelManager *modelManager = nullptr;
    // Finds the pauses; without it (or its model) a recording is transcribed
    // whole at the release.
    std::shared_ptr<VoiceActivityDetecting> voiceActivity;
    // The user's vocabulary as it is now (none: no vocabulary). Optional.
    std::function<QCoro::Task<Vocabulary>()> vocabulary;
    std::chrono::milliseconds interval{200}; // how often the audio heard so far is looked at
    StretchCutter::Tuning cutting;
    ContextPolicy::Tuning context;
};

// One recording as it is transcribed.
struct StreamStart {
    std::uint64_t sessionID = 0;
    QString modelId; // the local model (with a server: the one to fall back on)
    DictationLanguage language = DictationLanguage::english;
    bool useServer = false;
    QString remoteModel;
    // The focused application's language setting may still come (targetKnown()).
    bool targetPending = false;
    QString transcribedBefore; // a retried recording's text so far
};

// What a recording came to.
struct StreamOutcome {
    QString text;
    Vocabulary vocabulary; // as read when the recording started
    QString transcribedWith; // the model: the server's, or the local one
    bool serverOnly = false; // the server heard all of it
    bool heardSpeech = true; // the detector heard speech (or there was none to ask)
    bool fellBack = false;   // the server failed and this computer stood in
    QString fallbackReason;  // then: why the server failed
    // A stretch failed for good: why, and the audio from it on (the text
    // before it is `text`).
    std::optional<DictationMessages::TranscriptionFailure> failure;
    std::vector<float> unheard;
};

// Transcribes a recording while it is spoken: looks at the audio heard so far
// every `interval`, finds the pauses (StretchCutter), transcribes each
// stretch in order as it closes (ContextPolicy says what it is heard with),
// joins the texts (TranscriptJoiner) and shows them as the preview. At the
// release only the stretch still open is left. A stretch that fails is tried
// once more; a server that fails hands over to this computer when its model
// is there. All of a recording's work hangs on its stream: a dropped stream's
// late answers reach nothing. Main thread.
class StreamingTranscriber : public QObject {
    Q_OBJECT
public:
    explicit StreamingTranscriber(StreamingServices services, QObject *parent = nullptr);
    ~StreamingTranscriber() override;

    // A new recording's stream (the last one dropped); its vocabulary is read now.
    void begin(const StreamStart &start);
    // Looks at the audio while the key is held (a retried recording has none to look at).
    void listen();
    // The focused application is known: its language (if it has one) applies.
    void targetKnown(std::uint64_t sessionID, std::optional<DictationLanguage> language);
    // Cancelled or discarded: nothing of it surfaces.
    void drop();
    bool usesServer() const;
    // A recording is being transcribed (not dropped, not finished).
    bool active() const { return bool(m_stream); }
    // The model hearing it: the server's, or this computer's once it stood in.
    QString modelInUse() const;
    int stretches() const;

    // The key is up: what was looked at goes to the cutter, work that is
    // no longer needed stops. False when `sessionID` has no stream.
    QCoro::Task<bool> stopListening(std::uint64_t sessionID);
    // The rest of the recording: transcribed, then the whole text; the stream ends.
    QCoro::Task<StreamOutcome> finish(std::vector<float> rest);

    // The words transcribed so far, while the recording is spoken.
    const QString &preview() const { return m_preview; }

signals:
    void previewChanged();
    // The server failed mid-dictation: this computer's model is loaded now.
    void localModelInUse(const QString &modelId);

private:
    struct Stream;
    QCoro::Task<void> readVocabulary(std::shared_ptr<Stream> stream);
    QCoro::Task<void> look(std::shared_ptr<Stream> stream);
    void take(const std::shared_ptr<Stream> &stream, const std::vector<float> &samples, const std::vector<float> &probabilities);
    void enqueue(const std::shared_ptr<Stream> &stream, SpeechStretch stretch);
    QCoro::Task<void> transcribeQueued(std::shared_ptr<Stream> stream);
    QCoro::Task<void> transcribeNext(std::shared_ptr<Stream> stream);
    struct Heard {
        TranscriptionResult result;
        bool withContext = false;
        bool fromStart = false; // the text replaces all of the text
    };
    // One try: the model, the vocabulary and the target's language waited for, then the engine.
    QCoro::Task<Heard> hear(std::shared_ptr<Stream> stream, const SpeechStretch &stretch, bool firstTry);
    // True when this computer takes over from the server that failed.
    QCoro::Task<bool> fallBackToLocal(std::shared_ptr<Stream> stream, std::exception_ptr failure);
    QCoro::Task<void> hearAgain(std::shared_ptr<Stream> stream);
    void join(const std::shared_ptr<Stream> &stream, int index, const TranscriptionResult &result);
    void setPreview(const QString &preview);

    StreamingServices m_services;
    std::shared_ptr<Stream> m_stream;
    QString m_preview;
    TaskScope m_tasks; // last, so it goes first
};

} // namespace scrivo
