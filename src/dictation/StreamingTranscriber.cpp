#include "dictation/StreamingTranscriber.h"

#include "base/Error.h"
#include "base/Logging.h"
#include "base/Notifier.h"
#include "base/Samples.h"
#include "dictation/TranscriptJoiner.h"

#include <QTimer>

#include <atomic>
#include <deque>
#include <utility>

namespace scrivo {

namespace {

void warnDetectorFailed()
{
    qCWarning(lcSpeech).noquote() << "Voice activity detection failed:" << describeError(std::current_exception());
}

// The detector broke (inside its catch): the audio counts as speech, since a
// blank stretch costs less than lost words.
std::vector<float> countedAsSpeech(std::size_t samples)
{
    warnDetectorFailed();
    constexpr std::size_t frame = VoiceActivityDetecting::frameSamples;
    return std::vector<float>((samples + frame - 1) / frame, 1.0f);
}

double seconds(std::size_t samples) { return durationOf(samples).count(); }

} // namespace

struct StreamingTranscriber::Stream {
    Stream(const StreamStart &start, const StreamingServices &services)
        : sessionID(start.sessionID), cutter(start.sessionID, services.cutting), context(services.context),
          modelId(start.modelId), language(start.language),
          useServer(start.useServer && services.remoteTranscriptionEngine), remoteModel(start.remoteModel),
          targetKnown(!start.targetPending)
    {
    }

    const std::uint64_t sessionID;
    StretchCutter cutter;
    ContextPolicy context;
    QString modelId;
    DictationLanguage language; // the setting; once detected, the language heard
    // Detected once, on the first words, and kept: short later stretches are easily misheard.
    void keepLanguageHeard(const TranscriptionResult &result)
    {
        if (!result.detectedLanguage || !language.isAuto())
            return;
        if (const auto heard = DictationLanguage::fromRawValue(*result.detectedLanguage))
            language = *heard;
    }
    // The server transcribes, until it fails and this computer takes over.
    bool useServer = false;
    bool fellBack = false;
    QString fallbackReason; // why the server failed when this computer stood in
    std::optional<QString> serverProblem; // why the server failed, when nothing here could stand in
    QString remoteModel;
    // The focused application is known (or was not found in time): its
    // language setting applies from the first stretch on.
    bool targetKnown = false;
    Notifier targetReady;
    // The user's words, read when the recording starts (a change to the file
    // applies to the next dictation); stretches wait for them.
    Vocabulary vocabulary;
    bool vocabularyRead = false;
    Notifier vocabularyReady;

    bool detecting = false;    // voice activity detection runs for this recording
    bool feeding = false;      // look() still hands audio to the cutter
    bool stopRequested = false;
    bool tailQueued = false;   // what was heard after the last look is queued too
    bool dropped = false;      // cancelled or discarded: nothing of it may surface
    bool transcribing = false; // transcribeQueued() runs
    std::deque<SpeechStretch> pending;
    int stretches = 0;
    TranscriptJoiner joiner;
    std::exception_ptr failure;
    int failedStretch = -1;
    // The samples of the stretch that failed; kept for a retry with those still
    // pending (the stretches before it are kept as text, so a long hold costs
    // no more memory than a short one).
    std::vector<float> failedSamples;

    // The last stretch, heard alone so far: heard again with its context when
    // speech goes on (or after the release), its text then replacing the first.
    struct Rehearing {
        int index = 0;
        ContextPolicy::Again again;
        TranscriptJoiner before; // the text without it
    };
    std::optional<Rehearing> rehearing;
    // Set at the release: a second hearing still under way then would hold up
    // the last stretch; it stops, its text not needed.
    std::shared_ptr<std::atomic<bool>> abandonAtRelease;
    // Speech went on after the last stretch: time to hear it again (before the next
    // stretch, unless more wait: then they are heard with context at once). After the
    // release, when no stretch came after it (the user paused before letting go).
    bool rehearingDue() const
    {
        if (!rehearing || useServer)
            return false;
        return stopRequested ? tailQueued && pending.empty() : (cutter.inSpeech() || pending.size() == 1);
    }
    Notifier wake;     // the next look at the audio, or the release
    Notifier progress; // a stretch is done, or the feeding ended
};

StreamingTranscriber::StreamingTranscriber(StreamingServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
}

StreamingTranscriber::~StreamingTranscriber()
{
    blockSignals(true); // nobody listens to a transcriber that goes
    drop();
}

void StreamingTranscriber::setPreview(const QString &preview)
{
    if (m_preview == preview)
        return;
    m_preview = preview;
    emit previewChanged();
}

void StreamingTranscriber::begin(const StreamStart &start)
{
    drop();
    m_stream = std::make_shared<Stream>(start, m_services);
    m_stream->joiner.append(start.transcribedBefore);
    readVocabulary(m_stream); // stretches wait for it, also those of a retried recording
}

void StreamingTranscriber::listen()
{
    if (m_stream && m_services.voiceActivity)
        look(m_stream);
}

bool StreamingTranscriber::usesServer() const { return m_stream && m_stream->useServer; }

QString StreamingTranscriber::modelInUse() const
{
    if (!m_stream)
        return {};
    return m_stream->useServer && !m_stream->fellBack ? m_stream->remoteModel : m_stream->modelId;
}

int StreamingTranscriber::stretches() const { return m_stream ? m_stream->stretches : 0; }

void StreamingTranscriber::drop()
{
    if (!m_stream)
        return;
    // Work in flight finds the flag and ends without effect.
    m_stream->dropped = true;
    m_stream->pending.clear();
    m_stream->wake.notify();
    m_stream->progress.notify();
    m_stream.reset();
    setPreview({});
}

void StreamingTranscriber::targetKnown(std::uint64_t sessionID, std::optional<DictationLanguage> language)
{
    if (!m_stream || m_stream->sessionID != sessionID || m_stream->targetKnown)
        return;
    if (language)
        m_stream->language = *language;
    m_stream->targetKnown = true;
    m_stream->targetReady.notify();
}

QCoro::Task<void> StreamingTranscriber::readVocabulary(std::shared_ptr<Stream> stream)
{
    if (m_services.vocabulary) {
        QCoro::Task<Vocabulary> looking = m_services.vocabulary();
        stream->vocabulary = co_await looking; // the stream is shared: fine after the transcriber is gone
    }
    stream->vocabularyRead = true;
    stream->vocabularyReady.notify();
}

QCoro::Task<void> StreamingTranscriber::look(std::shared_ptr<Stream> stream)
{
    const std::shared_ptr<VoiceActivityDetecting> vad = m_services.voiceActivity;
    const std::shared_ptr<AudioCapturing> capture = m_services.audioCapture;
    const std::chrono::milliseconds interval = m_services.interval;
    stream->feeding = true;
    try {
        QCoro::Task<bool> beginning = vad->begin();
        stream->detecting = co_await beginning;
    } catch (...) {
        warnDetectorFailed();
    }
    while (stream->detecting && !stream->dropped && !stream->stopRequested) {
        QTimer tick;
        tick.setSingleShot(true);
        QObject::connect(&tick, &QTimer::timeout, &stream->wake, &Notifier::notify);
        tick.start(interval);
        QCoro::Task<void> waking = m_tasks(stream->wake);
        co_await waking;
        if (stream->dropped || stream->stopRequested)
            break;
        QCoro::Task<std::vector<float>> taking = m_tasks(capture->takeCapturedSamples(stream->sessionID));
        const std::vector<float> samples = co_await taking;
        if (stream->dropped || samples.empty())
            continue;
        std::vector<float> probabilities;
        bool broke = false;
        try {
            QCoro::Task<std::vector<float>> detecting = m_tasks(vad->probabilities(samples));
            probabilities = co_await detecting;
        } catch (const TaskScope::OwnerGone &) {
            throw;
        } catch (...) {
            probabilities = countedAsSpeech(samples.size()); // this chunk; the rest waits for the release
            broke = true;
        }
        if (stream->dropped)
            break;
        take(stream, samples, probabilities);
        if (!stream->transcribing && stream->rehearingDue())
            transcribeQueued(stream);
        if (broke)
            break;
    }
    stream->feeding = false;
    stream->progress.notify();
}

void StreamingTranscriber::take(const std::shared_ptr<Stream> &stream, const std::vector<float> &samples,
                                const std::vector<float> &probabilities)
{
    for (SpeechStretch &stretch : stream->cutter.add(samples, probabilities))
        enqueue(stream, std::move(stretch));
}

void StreamingTranscriber::enqueue(const std::shared_ptr<Stream> &stream, SpeechStretch stretch)
{
    if (stream->dropped || stretch.sessionID != stream->sessionID)
        return;
    ++stream->stretches;
    qCDebug(lcDictation) << "stretch" << stretch.index << "of recording" << stretch.sessionID << ":"
                         << seconds(stretch.samples.size()) << "s from" << stretch.start.count() << "s"
                         << (stretch.endsAtPause ? "to a gap" : "cut in speech");
    stream->pending.push_back(std::move(stretch));
    if (!stream->transcribing)
        transcribeQueued(stream);
}

QCoro::Task<void> StreamingTranscriber::transcribeQueued(std::shared_ptr<Stream> stream)
{
    stream->transcribing = true;
    while (!stream->dropped && !stream->failure && (!stream->pending.empty() || stream->rehearingDue())) {
        if (stream->rehearingDue()) {
            QCoro::Task<void> hearing = m_tasks(hearAgain(stream));
            co_await hearing;
        } else {
            QCoro::Task<void> transcribing = m_tasks(transcribeNext(stream));
            co_await transcribing;
        }
    }
    stream->transcribing = false;
    stream->progress.notify();
}

QCoro::Task<void> StreamingTranscriber::transcribeNext(std::shared_ptr<Stream> stream)
{
    // The samples stay here until the stretch is done: a failed try is repeated from them once.
    const SpeechStretch stretch = std::move(stream->pending.front());
    stream->pending.pop_front();
    Heard heard;
    std::exception_ptr failure;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        failure = nullptr;
        const bool server = stream->useServer;
        try {
            QCoro::Task<Heard> hearing = m_tasks(hear(stream, stretch, attempt == 1));
            heard = co_await hearing;
        } catch (const TaskScope::OwnerGone &) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure || stream->dropped)
            break;
        if (server) {
            QCoro::Task<bool> fallingBack = m_tasks(fallBackToLocal(stream, failure));
            const bool local = co_await fallingBack;
            if (!local)
                break;
            attempt = 0; // this computer's tries
            continue;
        }
        qCWarning(lcSpeech).noquote() << "Stretch" << stretch.index << "failed:" << describeError(failure)
                                      << (attempt == 1 ? "— trying again" : "");
    }
    if (stream->dropped)
        co_return;
    if (failure) {
        stream->failure = failure;
        stream->failedStretch = stretch.index;
        stream->failedSamples = stretch.samples;
        co_return;
    }
    // Heard alone: heard again with the stretches before it once speech goes
    // on (not by a server, which has nothing to tell their words apart by).
    stream->rehearing.reset();
    if (!stream->useServer && !heard.withContext) {
        if (auto again = stream->context.again(stretch.samples))
            stream->rehearing = Stream::Rehearing{stretch.index, std::move(*again), stream->joiner};
    }
    stream->context.add(stretch.samples, stretch.endsAtPause);
    stream->keepLanguageHeard(heard.result);
    if (heard.fromStart)
        stream->joiner = TranscriptJoiner();
    join(stream, stretch.index, heard.result);
}

QCoro::Task<StreamingTranscriber::Heard> StreamingTranscriber::hear(std::shared_ptr<Stream> stream, const SpeechStretch &stretch,
                                                                   bool firstTry)
{
    Heard heard;
    const bool server = stream->useServer;
    if (!server) {
        QCoro::Task<void> loading = m_tasks(m_services.modelManager->loadModel(stream->modelId));
        co_await loading;
        if (stream->dropped)
            co_return heard;
    }
    while (!stream->vocabularyRead && !stream->dropped) {
        QCoro::Task<void> reading = m_tasks(stream->vocabularyReady);
        co_await reading;
    }
    if (!stream->targetKnown) {
        QCoro::Task<void> asking = m_tasks.waitUntil(stream->targetReady, [stream] { return stream->targetKnown || stream->dropped; },
                                                     targetAnswerLimit);
        co_await asking;
        stream->targetKnown = true;
    }
    ContextPolicy::Hearing hearing =
        stream->context.hearing(stretch.samples, {firstTry, server, stream->stopRequested, stream->pending.size()});
    qCDebug(lcDictation) << "stretch" << stretch.index << "heard with" << seconds(hearing.samples.size() - stretch.samples.size())
                         << "s in front" << (hearing.fromStart ? "(all of it)" : "");
    heard.withContext = hearing.withContext;
    heard.fromStart = hearing.fromStart;
    TranscriptionRequest request;
    request.samples = std::move(hearing.samples);
    request.contextSamples = hearing.contextSamples;
    request.language = stream->language;
    // The user's words only, no earlier text (see vocabulary/Vocabulary.h for their budget).
    request.prompt = stream->vocabulary.decoderPrompt();
    TranscriptionEngine &engine = server ? *m_services.remoteTranscriptionEngine : *m_services.transcriptionEngine;
    QCoro::Task<TranscriptionResult> transcribing = m_tasks(engine.transcribe(std::move(request)));
    heard.result = co_await transcribing;
    co_return heard;
}

QCoro::Task<bool> StreamingTranscriber::fallBackToLocal(std::shared_ptr<Stream> stream, std::exception_ptr failure)
{
    // No second try of a server that failed (a stalled one would cost its
    // whole time limit again): this computer takes over if it has the model.
    const QString reason = describeError(failure);
    qCWarning(lcSpeech).noquote() << "The transcription server failed:" << reason;
    // Never download here: the user chose the server, perhaps to keep models off this computer.
    QCoro::Task<bool> looking = m_tasks(m_services.modelManager->isOnDisk(stream->modelId));
    const bool localModel = co_await looking;
    if (stream->dropped)
        co_return false;
    if (!localModel) {
        stream->serverProblem = reason;
        co_return false;
    }
    stream->useServer = false;
    stream->fellBack = true;
    stream->fallbackReason = reason;
    emit localModelInUse(stream->modelId);
    co_return true;
}

QCoro::Task<void> StreamingTranscriber::hearAgain(std::shared_ptr<Stream> stream)
{
    Stream::Rehearing rehearing = std::move(*stream->rehearing);
    stream->rehearing.reset();
    if (stream->stopRequested) {
        // After the release: with what fits into a short dictation's window, or not at all.
        std::optional<ContextPolicy::Again> fits = stream->context.forRelease(std::move(rehearing.again));
        if (!fits)
            co_return; // the text heard alone stays
        rehearing.again = std::move(*fits);
    }
    ContextPolicy::Again &again = rehearing.again;
    if (again.fromStart) { // all of it, all of its text
        again.contextSamples = 0;
        rehearing.before = TranscriptJoiner();
    }
    qCDebug(lcDictation) << "stretch" << rehearing.index << "heard again with" << seconds(again.contextSamples) << "s in front"
                         << (again.fromStart ? "(all of it)" : "");
    TranscriptionRequest request;
    request.samples = std::move(again.samples);
    request.contextSamples = again.contextSamples;
    request.language = stream->language;
    request.prompt = stream->vocabulary.decoderPrompt();
    const auto abandoned = std::make_shared<std::atomic<bool>>(false);
    request.abandoned = abandoned;
    stream->abandonAtRelease = abandoned;
    try {
        QCoro::Task<TranscriptionResult> transcribing = m_tasks(m_services.transcriptionEngine->transcribe(std::move(request)));
        const TranscriptionResult result = co_await transcribing;
        if (stream->dropped)
            co_return;
        stream->abandonAtRelease.reset();
        if (abandoned->load())
            co_return; // released meanwhile: the first hearing stays
        // Only while it is still the last stretch (the copy holds the text before it,
        // or nothing when heard from the start).
        stream->joiner = std::move(rehearing.before);
        join(stream, rehearing.index, result);
    } catch (const TaskScope::OwnerGone &) {
        throw;
    } catch (const CancelledError &) {
        qCDebug(lcDictation) << "stretch" << rehearing.index << "not heard again: the key was released";
    } catch (...) {
        // The text heard alone stays.
        qCWarning(lcSpeech).noquote() << "Stretch" << rehearing.index << "could not be heard again:"
                                      << describeError(std::current_exception());
    }
}

void StreamingTranscriber::join(const std::shared_ptr<Stream> &stream, int index, const TranscriptionResult &result)
{
    // Heard with context that ran into it, a stretch may open with the context's last words.
    const bool added = result.mayRepeatBefore ? stream->joiner.appendOverlapping(result.text) : stream->joiner.append(result.text);
    if (!added && !result.text.trimmed().isEmpty())
        qCDebug(lcDictation) << "stretch" << index << "dropped: it repeats the text before it";
    if (m_stream == stream)
        setPreview(stream->joiner.text());
}

QCoro::Task<bool> StreamingTranscriber::stopListening(std::uint64_t sessionID)
{
    const std::shared_ptr<Stream> stream = m_stream;
    if (!stream || stream->sessionID != sessionID)
        co_return false;
    // The audio already looked at goes to the cutter before the rest does.
    stream->stopRequested = true;
    if (stream->abandonAtRelease)
        stream->abandonAtRelease->store(true);
    stream->wake.notify();
    while (stream->feeding) {
        QCoro::Task<void> fed = m_tasks(stream->progress);
        co_await fed;
    }
    co_return true;
}

QCoro::Task<StreamOutcome> StreamingTranscriber::finish(std::vector<float> rest)
{
    const std::shared_ptr<Stream> stream = m_stream;
    StreamOutcome outcome;
    if (!stream)
        co_return outcome;
    std::vector<float> probabilities;
    if (stream->detecting) {
        try {
            QCoro::Task<std::vector<float>> detecting = m_tasks(m_services.voiceActivity->probabilities(rest));
            probabilities = co_await detecting;
            QCoro::Task<std::vector<float>> flushing = m_tasks(m_services.voiceActivity->flush());
            const std::vector<float> last = co_await flushing;
            probabilities.insert(probabilities.end(), last.begin(), last.end());
        } catch (const TaskScope::OwnerGone &) {
            throw;
        } catch (...) {
            probabilities = countedAsSpeech(rest.size());
        }
    }
    if (stream->detecting && !stream->dropped) {
        take(stream, rest, probabilities);
        if (auto open = stream->cutter.finish())
            enqueue(stream, std::move(*open));
        stream->tailQueued = true;
        if (!stream->transcribing && stream->rehearingDue())
            transcribeQueued(stream);
    } else if (!stream->detecting && !rest.empty()) {
        // No voice activity detection: the whole recording is one stretch.
        SpeechStretch whole;
        whole.sessionID = stream->sessionID;
        whole.samples = std::move(rest);
        enqueue(stream, std::move(whole));
    }
    while (!stream->dropped && stream->transcribing) {
        QCoro::Task<void> progressing = m_tasks(stream->progress);
        co_await progressing;
    }

    outcome.text = stream->joiner.text();
    outcome.vocabulary = stream->vocabulary;
    if (stream->failure) {
        outcome.failure = DictationMessages::TranscriptionFailure{stream->serverProblem, stream->failure, stream->failedStretch,
                                                                  stream->stretches};
        outcome.unheard = std::move(stream->failedSamples);
        for (const SpeechStretch &later : stream->pending)
            outcome.unheard.insert(outcome.unheard.end(), later.samples.begin(), later.samples.end());
    } else if (stream->detecting && !stream->cutter.heardSpeech()) {
        qCDebug(lcDictation) << "no speech heard";
    }
    outcome.serverOnly = stream->useServer && !stream->fellBack;
    outcome.heardSpeech = !stream->detecting || stream->cutter.heardSpeech();
    outcome.fellBack = stream->fellBack;
    outcome.fallbackReason = stream->fallbackReason;
    outcome.transcribedWith = outcome.serverOnly ? stream->remoteModel : stream->modelId;
    if (m_stream == stream)
        drop();
    co_return outcome;
}

} // namespace scrivo
