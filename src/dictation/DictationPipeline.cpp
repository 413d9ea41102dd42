#include "dictation/DictationPipeline.h"

#include "base/Error.h"
#include "base/Logging.h"
#include "dictation/DictationMessages.h"
#include "dictation/TranscriptJoiner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <deque>
#include <limits>
#include <utility>

namespace scrivo {

using Event = DictationStateMachine::Event;
using Effect = DictationStateMachine::Effect;

namespace {

// The stretches before a stretch (up to this long, whole ones, since its last
// cut in running speech) are heard again in front of it. Alone, a sentence of
// a few seconds was misheard twice as often as in one-shot transcription
// (streaming_bench, base, long dictations with pauses: 0.137 alone, 0.100 with
// 10 s, 0.089 with 20 s, 0.065 one-shot); but with 20 s two CPUs fell behind
// (a 60 s hold ended 3.7 s after the release instead of at once).
// A stretch is first heard alone, which is quick, and again with its context
// once the user speaks on; the one left at the release is heard with as much
// of it as a short dictation's window holds (releaseContextSeconds).
constexpr double contextSeconds = 10.0;

// The last stretches of `stretches` that fit into `seconds`, one after the other.
std::vector<float> contextWithin(const std::deque<std::vector<float>> &stretches, double seconds)
{
    const std::size_t limit = seconds > 0 ? std::size_t(seconds * 16000) : 0;
    std::size_t total = 0;
    auto first = stretches.end();
    while (first != stretches.begin() && total + std::prev(first)->size() <= limit)
        total += (--first)->size();
    std::vector<float> context;
    context.reserve(total);
    for (auto it = first; it != stretches.end(); ++it)
        context.insert(context.end(), it->begin(), it->end());
    return context;
}

std::size_t samplesIn(const std::deque<std::vector<float>> &stretches)
{
    std::size_t total = 0;
    for (const auto &stretch : stretches)
        total += stretch.size();
    return total;
}

const char *stageName(PipelineStage s)
{
    switch (s) {
    case PipelineStage::stopRequested: return "stop requested";
    case PipelineStage::captureStopped: return "capture stopped";
    case PipelineStage::modelReady: return "model ready";
    case PipelineStage::transcribed: return "transcribed";
    case PipelineStage::cleanedUp: return "cleaned up";
    case PipelineStage::pasted: return "pasted";
    case PipelineStage::finished: return "finished";
    }
    return "";
}

} // namespace

struct DictationPipeline::Stream {
    Stream(std::uint64_t id, const SpeechSegmenter::Tuning &tuning) : sessionID(id), segmenter(id, tuning) {}

    const std::uint64_t sessionID;
    SpeechSegmenter segmenter;
    QString modelId;
    DictationLanguage language; // the setting; once detected, the language heard
    // Detected once, on the first words, and kept: short later pieces are easily misheard.
    void keepLanguageHeard(const TranscriptionResult &result)
    {
        if (!result.detectedLanguage || !language.isAuto())
            return;
        if (const auto heard = DictationLanguage::fromRawValue(*result.detectedLanguage))
            language = *heard;
    }
    bool detecting = false;     // voice activity detection runs for this recording
    bool feeding = false;       // streamAudio still hands audio to the segmenter
    bool stopRequested = false;
    bool tailQueued = false;    // what was heard after the last look is queued too
    bool dropped = false;       // cancelled or discarded: nothing of it may surface
    bool transcribing = false;  // transcribeSegments runs
    std::deque<SpeechSegment> pending;
    int segments = 0;
    TranscriptJoiner joiner;
    std::exception_ptr failure;
    int failedSegment = -1;
    // The user's words, read when the recording starts (a change to the file
    // applies to the next dictation); segments wait for them.
    Vocabulary vocabulary;
    bool vocabularyRead = false;
    Notifier vocabularyReady;
    // The focused application is known (or was not found in time): its
    // language setting applies from the first segment on.
    bool targetKnown = false;
    Notifier targetReady;
    // The server transcribes, until it fails and this computer takes over.
    bool useServer = false;
    bool fellBack = false;
    QString fallbackReason; // why the server failed when this computer stood in
    std::optional<QString> serverProblem; // why the server failed, when nothing here could stand in
    QString remoteModel;
    // The samples of the stretch that failed; kept for a retry with those still
    // pending (the stretches before it are kept as text, so a long hold costs
    // no more memory than a short one).
    std::vector<float> failedSamples;
    // The stretches since the last cut in running speech (at most what
    // contextSeconds takes): heard again in front of the next one.
    std::deque<std::vector<float>> context;
    bool contextFromStart = true; // and they are all the stretches so far
    // The last stretch, heard alone so far: heard again with its context when
    // speech goes on (not after the release), its text then replacing the first.
    struct Rehearing {
        int index = 0;
        std::vector<float> samples; // the context, then the stretch
        std::size_t contextSamples = 0;
        std::vector<std::size_t> contextStretches; // the sizes of the stretches in front
        TranscriptJoiner before; // the text without it
        // The context is the whole dictation so far: its text replaces all of the text.
        bool fromStart = false;
    };
    std::optional<Rehearing> rehearing;
    // Set at the release: a second hearing or a split of the open stretch still
    // under way then would hold up the last stretch; it stops, its text not needed.
    std::shared_ptr<std::atomic<bool>> abandonAtRelease;
    // The open stretch was last split (or tried) from this sample at this length.
    std::int64_t splitTriedStart = -1;
    double splitTriedSeconds = 0;
    // The last piece was split off at a word's end as whisper placed it, which
    // may be early: the next one can start with the words that end it.
    bool afterSplit = false;
    // The end of the last piece when it was cut in running speech.
    std::vector<float> overlap;
    // Speech went on after the last stretch: time to hear it again (before the next
    // stretch, unless more wait: then they are heard with context at once). After the
    // release, when no stretch came after it (the user paused before letting go).
    bool rehearingDue() const
    {
        if (!rehearing || useServer)
            return false;
        return stopRequested ? tailQueued && pending.empty() : (segmenter.inSpeech() || pending.size() == 1);
    }
    Notifier wake;     // the next look at the audio, or the release
    Notifier progress; // a segment is done, or the feeding ended
};

DictationPipeline::DictationPipeline(DictationServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    QPointer<DictationPipeline> self(this);
    QCoro::Task<void> install = m_services.audioCapture->setLevelHandler([self](float level) {
        // The sound library's thread: hand the value to the main thread.
        QMetaObject::invokeMethod(qApp, [self, level] {
            if (self)
                self->setAudioLevel(level);
        }, Qt::QueuedConnection);
    });
    Q_UNUSED(install);
    QCoro::Task<void> watch = m_services.audioCapture->setFailureHandler([self](std::uint64_t sessionID, QString reason) {
        QMetaObject::invokeMethod(qApp, [self, sessionID, reason] {
            if (self)
                self->captureBroke(sessionID, reason);
        }, Qt::QueuedConnection);
    });
    Q_UNUSED(watch);
}

void DictationPipeline::captureBroke(std::uint64_t sessionID, const QString &reason)
{
    // Only the recording in progress ends; what it heard is transcribed as usual.
    if (sessionID != m_recordingSessionID || !m_stateMachine.state().isRecording())
        return;
    const QString message = DictationMessages::microphoneLost(reason);
    qCWarning(lcAudio).noquote() << message;
    m_captureLostMessage = message;
    setActivity(DictationMessages::microphoneLostActivity());
    emit statusMessage(message, StatusKind::problem);
    const bool toggleMode = m_stateMachine.state().isToggleMode;
    if (m_services.resetLatch)
        m_services.resetLatch();
    triggerStopRecording(toggleMode);
    if (!m_stateMachine.state().isBusy())
        setActivity({}); // too short to keep: discarded
}

DictationPipeline::~DictationPipeline()
{
    disconnect(m_modelProgress);
    dropStream();
}

void DictationPipeline::setPreview(const QString &preview)
{
    if (m_preview == preview)
        return;
    m_preview = preview;
    emit previewChanged();
    if (!preview.isEmpty())
        journalHold();
}

void DictationPipeline::journalHold()
{
    // While the key is held: after the release the finished dictation is kept soon anyway.
    if (!m_services.keepPending || !m_stream || m_stream->dropped || !m_stateMachine.state().isRecording()
        || m_services.settings().incognito)
        return;
    DictationRecord held;
    held.rawText = m_preview;
    held.createdAt = m_recordingWallStart;
    if (m_activeRecordingStartedAt)
        held.durationSeconds = std::max(0.0, secondsBetween(*m_activeRecordingStartedAt, m_services.clock()));
    held.modelId = m_stream->useServer && !m_stream->fellBack ? m_stream->remoteModel : m_stream->modelId;
    m_holdJournal = held;
    QCoro::Task<void> keeping = m_services.keepPending(std::move(held));
    Q_UNUSED(keeping); // written in order on the journal's worker
}

void DictationPipeline::forgetHoldJournal()
{
    if (!m_holdJournal)
        return;
    if (m_services.forgetPending) {
        QCoro::Task<void> forgetting = m_services.forgetPending(*m_holdJournal);
        Q_UNUSED(forgetting); // after the writes before it, on the same worker
    }
    m_holdJournal.reset();
}

void DictationPipeline::dropStream()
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

QCoro::Task<void> DictationPipeline::streamAudio(std::shared_ptr<Stream> stream)
{
    const std::shared_ptr<VoiceActivityDetecting> vad = m_services.voiceActivity;
    const std::shared_ptr<AudioCapturing> capture = m_services.audioCapture;
    const int interval = m_services.streamingIntervalMs;
    stream->feeding = true;
    try {
        QCoro::Task<bool> beginning = vad->begin();
        stream->detecting = co_await beginning;
    } catch (...) {
        qCWarning(lcSpeech).noquote() << "Voice activity detection failed:" << describeError(std::current_exception());
    }
    {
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
            std::vector<float> samples = co_await taking;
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
                // The detector broke: this chunk counts as speech, the rest waits for the release.
                qCWarning(lcSpeech).noquote() << "Voice activity detection failed:" << describeError(std::current_exception());
                probabilities.assign((samples.size() + VoiceActivityDetecting::frameSamples - 1) / VoiceActivityDetecting::frameSamples, 1.0f);
                broke = true;
            }
            if (stream->dropped)
                break;
            for (SpeechSegment &segment : stream->segmenter.add(samples, probabilities))
                enqueue(stream, std::move(segment));
            if (!stream->transcribing && (stream->rehearingDue() || splitDue(*stream)))
                transcribeSegments(stream);
            if (broke)
                break;
        }
    }
    stream->feeding = false;
    stream->progress.notify();
}

void DictationPipeline::enqueue(const std::shared_ptr<Stream> &stream, SpeechSegment segment)
{
    if (stream->dropped || segment.sessionID != stream->sessionID)
        return;
    ++stream->segments;
    qCDebug(lcDictation) << "segment" << segment.index << "of recording" << segment.sessionID << ":"
                         << segment.samples.size() / 16000.0 << "s from" << segment.startSeconds << "s"
                         << (segment.endsAtPause ? "to a gap" : "cut in speech");
    stream->pending.push_back(std::move(segment));
    if (!stream->transcribing)
        transcribeSegments(stream);
}

QCoro::Task<void> DictationPipeline::transcribeSegments(std::shared_ptr<Stream> stream)
{
    stream->transcribing = true;
    while (!stream->dropped && !stream->failure && (!stream->pending.empty() || stream->rehearingDue() || splitDue(*stream))) {
        if (stream->rehearingDue()) {
            QCoro::Task<void> hearing = m_tasks(rehear(stream));
            co_await hearing;
            continue;
        }
        if (stream->pending.empty()) {
            QCoro::Task<void> splitting = m_tasks(splitOpenStretch(stream));
            co_await splitting;
            continue;
        }
        // The samples stay here until the segment is done: a failed try is
        // repeated from them once.
        const SpeechSegment segment = std::move(stream->pending.front());
        stream->pending.pop_front();
        TranscriptionResult result;
        std::exception_ptr failure;
        bool overlapped = false;
        bool withContext = false;
        bool fromStart = false; // heard with all before it: the text replaces everything
        int attempt = 0;
        while (++attempt <= 2) {
            failure = nullptr;
            const bool server = stream->useServer;
            try {
                if (!server) {
                    QCoro::Task<void> loading = m_tasks(m_services.modelManager->loadModel(stream->modelId));
                    co_await loading;
                    if (stream->dropped)
                        break;
                }
                while (!stream->vocabularyRead && !stream->dropped) {
                    QCoro::Task<void> reading = m_tasks(stream->vocabularyReady);
                    co_await reading;
                }
                if (!stream->targetKnown) {
                    QTimer limit; // a display server that does not answer costs at most this
                    limit.setSingleShot(true);
                    connect(&limit, &QTimer::timeout, &stream->targetReady, &Notifier::notify);
                    limit.start(500);
                    while (!stream->targetKnown && limit.isActive() && !stream->dropped) {
                        QCoro::Task<void> asking = m_tasks(stream->targetReady);
                        co_await asking;
                    }
                    stream->targetKnown = true;
                }
                TranscriptionRequest request;
                // The last stretch so far is heard alone first (its context comes with
                // rehear()); one with stretches waiting behind it is not the last, and is
                // heard with its context at once (less of it the more wait, so that a slow
                // machine catches up). After a cut, after the end of the piece before it.
                // The one left at the release, with what fits into a short dictation's window.
                overlapped = !server && !stream->overlap.empty();
                const bool last = stream->stopRequested && stream->pending.empty();
                withContext = attempt == 1 && !server && (last || (!stream->pending.empty() && !stream->stopRequested));
                if (overlapped)
                    request.samples = stream->overlap;
                else if (withContext && last)
                    request.samples = contextWithin(stream->context,
                                                    m_services.releaseContextSeconds - double(segment.samples.size()) / 16000.0);
                else if (withContext)
                    request.samples = contextWithin(stream->context, contextSeconds / double(1 + stream->pending.size()));
                fromStart = m_services.hearFromStart && withContext && !overlapped && stream->contextFromStart && !request.samples.empty()
                    && request.samples.size() == samplesIn(stream->context);
                qCDebug(lcDictation) << "segment" << segment.index << "heard with" << request.samples.size() / 16000.0
                                     << "s in front" << (fromStart ? "(all of it)" : "");
                request.contextSamples = withContext && !overlapped && !fromStart ? request.samples.size() : 0;
                request.samples.insert(request.samples.end(), segment.samples.begin(), segment.samples.end());
                request.language = stream->language;
                // No earlier text as the decoder's prompt: on long speech without pauses whisper
                // then skipped most of a piece's words and re-read the prompt instead (streaming_bench).
                // The user's words only (see vocabulary/Vocabulary.h for their budget).
                request.prompt = stream->vocabulary.decoderPrompt();
                TranscriptionEngine &engine = server ? *m_services.remoteTranscriptionEngine : *m_services.transcriptionEngine;
                QCoro::Task<TranscriptionResult> transcribing = m_tasks(engine.transcribe(std::move(request)));
                result = co_await transcribing;
            } catch (const TaskScope::OwnerGone &) {
                throw;
            } catch (...) {
                failure = std::current_exception();
            }
            if (!failure || stream->dropped)
                break;
            if (server) {
                // No second try of a server that failed (a stalled one would cost its
                // whole time limit again): this computer takes over if it has the model.
                const QString reason = describeError(failure);
                qCWarning(lcSpeech).noquote() << "The transcription server failed:" << reason;
                // Never download here: the user chose the server, perhaps to keep models off this computer.
                QCoro::Task<bool> looking = m_tasks(m_services.modelManager->isOnDisk(stream->modelId));
                const bool localModel = co_await looking;
                if (stream->dropped)
                    break;
                if (!localModel) {
                    stream->serverProblem = reason;
                    break;
                }
                stream->useServer = false;
                stream->fellBack = true;
                stream->fallbackReason = reason;
                followModelProgress(stream->modelId);
                attempt = 0;
                continue;
            }
            qCWarning(lcSpeech).noquote() << "Segment" << segment.index << "failed:" << describeError(failure)
                                          << (attempt == 1 ? "— trying again" : "");
        }
        if (stream->dropped)
            break;
        if (failure) {
            stream->failure = failure;
            stream->failedSegment = segment.index;
            stream->failedSamples = segment.samples;
            break;
        }
        // The stretch before it as context, to hear it again with (not to a server, which
        // has nothing to tell the words apart by).
        const TranscriptJoiner before = stream->joiner;
        stream->rehearing.reset();
        if (!stream->useServer && !stream->context.empty() && !withContext) {
            Stream::Rehearing again{segment.index, contextWithin(stream->context, contextSeconds), 0, {}, before};
            again.contextSamples = again.samples.size();
            again.fromStart = m_services.hearFromStart && stream->contextFromStart && again.contextSamples == samplesIn(stream->context);
            std::size_t covered = 0;
            for (auto it = stream->context.rbegin(); it != stream->context.rend() && covered < again.contextSamples; ++it) {
                again.contextStretches.insert(again.contextStretches.begin(), it->size());
                covered += it->size();
            }
            if (again.contextSamples > 0) {
                again.samples.insert(again.samples.end(), segment.samples.begin(), segment.samples.end());
                stream->rehearing = std::move(again);
            }
        }
        stream->overlap.clear();
        if (!segment.endsAtPause) {
            stream->context.clear(); // the next one starts in running speech: no boundary to split at
            stream->contextFromStart = false;
            // Heard again in front of the next piece, so that a word the cut split is heard
            // whole once; the joiner drops the words heard twice.
            const std::size_t overlap = std::min(segment.samples.size(), std::size_t(m_services.cutOverlapSeconds * 16000));
            stream->overlap.assign(segment.samples.end() - std::ptrdiff_t(overlap), segment.samples.end());
        } else {
            stream->context.push_back(segment.samples);
            std::size_t kept = 0;
            for (const auto &stretch : stream->context)
                kept += stretch.size();
            for (; kept > std::size_t(contextSeconds * 16000); stream->context.pop_front()) {
                kept -= stream->context.front().size();
                stream->contextFromStart = false;
            }
        }
        stream->keepLanguageHeard(result);
        if (fromStart)
            stream->joiner = TranscriptJoiner();
        // (A stretch that ran into its context may open with the context's last words.)
        const bool overlapping = (overlapped || std::exchange(stream->afterSplit, false)) || result.mayRepeatBefore;
        const bool added = overlapping ? stream->joiner.appendOverlapping(result.text) : stream->joiner.append(result.text);
        if (!added && !result.text.trimmed().isEmpty())
            qCDebug(lcDictation) << "segment" << segment.index << "dropped: it repeats the text before it";
        if (m_stream == stream)
            setPreview(stream->joiner.text());
    }
    stream->transcribing = false;
    stream->progress.notify();
}

QCoro::Task<void> DictationPipeline::rehear(std::shared_ptr<Stream> stream)
{
    Stream::Rehearing again = std::move(*stream->rehearing);
    stream->rehearing.reset();
    if (stream->stopRequested) {
        // After the release: with what fits into a short dictation's window, or not at all.
        const std::size_t budget = std::size_t(std::max(0.0, m_services.releaseContextSeconds) * 16000);
        const std::size_t own = again.samples.size() - again.contextSamples;
        std::size_t dropped = 0;
        for (auto size = again.contextStretches.begin(); size != again.contextStretches.end() && again.contextSamples - dropped + own > budget; ++size)
            dropped += *size;
        if (dropped >= again.contextSamples || again.contextSamples - dropped + own > budget)
            co_return; // the text heard alone stays
        again.samples.erase(again.samples.begin(), again.samples.begin() + std::ptrdiff_t(dropped));
        again.contextSamples -= dropped;
        again.fromStart = again.fromStart && dropped == 0;
    }
    if (again.fromStart) { // all of it, all of its text
        again.contextSamples = 0;
        again.before = TranscriptJoiner();
    }
    qCDebug(lcDictation) << "segment" << again.index << "heard again with" << again.contextSamples / 16000.0 << "s in front"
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
        // Only while it is still the last piece (the joiner copy holds the text before it,
        // or nothing when heard from the start).
        stream->joiner = std::move(again.before);
        const bool added = result.mayRepeatBefore ? stream->joiner.appendOverlapping(result.text) : stream->joiner.append(result.text);
        if (!added && !result.text.trimmed().isEmpty())
            qCDebug(lcDictation) << "segment" << again.index << "dropped: it repeats the text before it";
        if (m_stream == stream)
            setPreview(stream->joiner.text());
    } catch (const TaskScope::OwnerGone &) {
        throw;
    } catch (const CancelledError &) {
        qCDebug(lcDictation) << "segment" << again.index << "not heard again: the key was released";
    } catch (...) {
        // The text heard alone stays.
        qCWarning(lcSpeech).noquote() << "Segment" << again.index << "could not be heard again:" << describeError(std::current_exception());
    }
}

bool DictationPipeline::splitDue(const Stream &stream) const
{
    const double after = m_services.splitOpenAfterSeconds;
    if (after <= 0 || stream.stopRequested || stream.useServer || !stream.pending.empty() || !stream.segmenter.inSpeech())
        return false;
    // Tried on this stretch without a place to cut: again once it has grown a little.
    const double grown = stream.segmenter.openStart() == stream.splitTriedStart ? stream.splitTriedSeconds + 2.0 : 0.0;
    return stream.segmenter.openSeconds() >= std::max(after, grown);
}

QCoro::Task<void> DictationPipeline::splitOpenStretch(std::shared_ptr<Stream> stream)
{
    const std::int64_t start = stream->segmenter.openStart();
    TranscriptionRequest request;
    request.samples = stream->segmenter.openSamples();
    request.openEnded = true;
    stream->splitTriedStart = start;
    stream->splitTriedSeconds = double(request.samples.size()) / 16000.0;
    const auto abandoned = std::make_shared<std::atomic<bool>>(false);
    request.abandoned = abandoned;
    stream->abandonAtRelease = abandoned;
    try {
        QCoro::Task<void> loading = m_tasks(m_services.modelManager->loadModel(stream->modelId));
        co_await loading;
        while (!stream->vocabularyRead && !stream->dropped) {
            QCoro::Task<void> reading = m_tasks(stream->vocabularyReady);
            co_await reading;
        }
        if (stream->dropped || abandoned->load())
            co_return;
        request.language = stream->language;
        request.prompt = stream->vocabulary.decoderPrompt();
        QCoro::Task<TranscriptionResult> transcribing = m_tasks(m_services.transcriptionEngine->transcribe(std::move(request)));
        const TranscriptionResult result = co_await transcribing;
        if (stream->dropped || abandoned->load())
            co_return;
        stream->abandonAtRelease.reset();
        // Only while the stretch is still the one heard (a pause may have closed it meanwhile).
        if (result.wordsEndSeconds <= 0 || !stream->segmenter.inSpeech() || stream->segmenter.openStart() != start)
            co_return;
        const SpeechSegment piece = stream->segmenter.cutAt(start + std::int64_t(result.wordsEndSeconds * 16000.0));
        ++stream->segments;
        qCDebug(lcDictation) << "segment" << piece.index << "of recording" << piece.sessionID << ":" << piece.samples.size() / 16000.0
                             << "s from" << piece.startSeconds << "s, split off the open stretch";
        stream->keepLanguageHeard(result);
        // Cut in running speech: nothing to hear again, no boundary for context audio.
        stream->rehearing.reset();
        stream->context.clear();
        stream->overlap.clear();
        if (std::exchange(stream->afterSplit, true))
            stream->joiner.appendOverlapping(result.text);
        else
            stream->joiner.append(result.text);
        if (m_stream == stream)
            setPreview(stream->joiner.text());
    } catch (const TaskScope::OwnerGone &) {
        throw;
    } catch (const CancelledError &) {
        // Released meanwhile: the whole open stretch is transcribed now.
    } catch (...) {
        // Its words are transcribed with the rest of the stretch.
        qCWarning(lcSpeech).noquote() << "The open stretch could not be split:" << describeError(std::current_exception());
    }
}

QCoro::Task<void> DictationPipeline::finishStream(std::shared_ptr<Stream> stream, std::vector<float> tail)
{
    std::vector<float> probabilities;
    if (stream->detecting) {
        try {
            QCoro::Task<std::vector<float>> detecting = m_tasks(m_services.voiceActivity->probabilities(tail));
            probabilities = co_await detecting;
            QCoro::Task<std::vector<float>> flushing = m_tasks(m_services.voiceActivity->flush());
            const std::vector<float> last = co_await flushing;
            probabilities.insert(probabilities.end(), last.begin(), last.end());
        } catch (const TaskScope::OwnerGone &) {
            throw;
        } catch (...) {
            // Without an answer the tail counts as speech: better a blank piece than lost words.
            qCWarning(lcSpeech).noquote() << "Voice activity detection failed:" << describeError(std::current_exception());
            probabilities.assign((tail.size() + VoiceActivityDetecting::frameSamples - 1) / VoiceActivityDetecting::frameSamples, 1.0f);
        }
        if (stream->dropped)
            co_return;
    }
    if (stream->detecting) {
        for (SpeechSegment &segment : stream->segmenter.add(tail, probabilities))
            enqueue(stream, std::move(segment));
        if (auto open = stream->segmenter.finish())
            enqueue(stream, std::move(*open));
        stream->tailQueued = true;
        if (!stream->transcribing && stream->rehearingDue())
            transcribeSegments(stream);
    } else if (!tail.empty()) {
        // No voice activity detection: the whole recording is one piece, as it always was.
        SpeechSegment whole;
        whole.sessionID = stream->sessionID;
        whole.samples = std::move(tail);
        enqueue(stream, std::move(whole));
    }
    while (!stream->dropped && stream->transcribing) {
        QCoro::Task<void> progressing = m_tasks(stream->progress);
        co_await progressing;
    }
}

DictationStateMachine::TransitionResult DictationPipeline::handle(const Event &event)
{
    const auto result = m_stateMachine.handle(event);
    if (!m_stateMachine.state().isBusy())
        setActivity({});
    emit stateChanged();
    if (!m_stateMachine.state().isBusy())
        m_becameIdle.notify();
    if (!m_stateMachine.state().isBusy() && !m_idleWaiters.empty()) {
        // Resumed from the event loop, not from inside this transition.
        QMetaObject::invokeMethod(this, [this, waiters = std::exchange(m_idleWaiters, {})] {
            for (auto waiter : waiters)
                waiter.resume();
        }, Qt::QueuedConnection);
    }
    return result;
}

void DictationPipeline::setAudioLevel(float level)
{
    m_audioLevel = level;
    emit audioLevelChanged();
}

void DictationPipeline::setActivity(const QString &activity)
{
    if (m_activity == activity)
        return;
    m_activity = activity;
    emit activityChanged();
}

void DictationPipeline::stage(PipelineStage s) const
{
    if (s == PipelineStage::stopRequested)
        m_sinceRelease.start();
    else
        qCDebug(lcDictation) << "stage:" << stageName(s) << "after" << m_sinceRelease.elapsed() << "ms";
    if (m_services.onStage)
        m_services.onStage(s);
}

void DictationPipeline::triggerStartRecording(bool toggleMode)
{
    if (m_quitting)
        return;
    const SteadyTime now = m_services.clock();
    const auto result = handle(Event::hotkeyDown(now, toggleMode));
    if (result.effect.kind != Effect::Kind::startRecording) {
        if (toggleMode && m_services.resetLatch)
            m_services.resetLatch();
        // Said at once, in the HUD that is still up: what is spoken now is not recorded.
        if (m_stateMachine.state().isBusy() && !m_stateMachine.state().isRecording())
            setActivity(DictationMessages::stillFinishing());
        return;
    }
    m_recordingSessionID = m_recordingSessionID == std::numeric_limits<std::uint64_t>::max() ? 0 : m_recordingSessionID + 1;
    m_activeRecordingStartedAt = now;
    forgetHoldJournal(); // an earlier one's, kept for a failed transcription
    m_recordingWallStart = m_services.wallClock();
    m_activeTargetBundleId.reset();
    m_targetSettings.reset();
    m_captureLostMessage.reset();
    qCDebug(lcDictation) << "recording" << m_recordingSessionID << (toggleMode ? "(hands-free)" : "(hold)");
    const DictationSettings settings = m_services.settings();
    beginStream(settings);
    const bool useServer = m_stream->useServer;
    setActivity({});
    startCapture(m_recordingSessionID);
    noteTargetApplication(m_recordingSessionID);
    if (m_services.voiceActivity)
        streamAudio(m_stream);
    // Ready by the time the key is released, also after an idle unload.
    if (useServer) {
        // The server transcribes: no local model is loaded, let alone downloaded.
        m_services.remoteTranscriptionEngine->dictationStarted();
        return;
    }
    m_services.transcriptionEngine->dictationStarted();
    m_services.modelManager->preload(settings.modelId);
}

void DictationPipeline::beginStream(const DictationSettings &settings)
{
    dropStream();
    m_stream = std::make_shared<Stream>(m_recordingSessionID, m_services.segmentation);
    m_stream->modelId = settings.modelId;
    m_stream->language = settings.language;
    m_stream->useServer = settings.place == TranscriptionPlace::remote && m_services.remoteTranscriptionEngine;
    m_stream->remoteModel = settings.remoteModel;
    m_stream->targetKnown = !m_services.frontmostApplicationId;
    readVocabulary(m_stream); // segments wait for it, also those of a retried recording
}

QCoro::Task<void> DictationPipeline::readVocabulary(std::shared_ptr<Stream> stream)
{
    if (m_services.vocabulary) {
        QCoro::Task<Vocabulary> looking = m_services.vocabulary();
        stream->vocabulary = co_await looking; // the stream is shared: fine after the pipeline is gone
    }
    stream->vocabularyRead = true;
    stream->vocabularyReady.notify();
}

QCoro::Task<void> DictationPipeline::noteTargetApplication(std::uint64_t sessionID)
{
    if (!m_services.frontmostApplicationId)
        co_return;
    m_targetPending = true;
    QCoro::Task<QString> asking = m_tasks(m_services.frontmostApplicationId());
    const QString app = co_await asking;
    if (m_recordingSessionID != sessionID)
        co_return;
    if (!app.isEmpty()) {
        m_activeTargetBundleId = app;
        if (m_services.targetSettings)
            m_targetSettings = m_services.targetSettings(app);
    }
    if (m_stream && m_stream->sessionID == sessionID && !m_stream->targetKnown) {
        if (m_targetSettings && m_targetSettings->language)
            m_stream->language = *m_targetSettings->language;
        m_stream->targetKnown = true;
        m_stream->targetReady.notify();
    }
    m_targetPending = false;
    m_targetAnswered.notify();
}

DictationSettings DictationPipeline::currentSettings() const
{
    DictationSettings settings = m_services.settings();
    if (m_targetSettings) {
        if (m_targetSettings->language)
            settings.language = *m_targetSettings->language;
        if (m_targetSettings->cleanup)
            settings.cleanup = *m_targetSettings->cleanup;
    }
    return settings;
}

QCoro::Task<void> DictationPipeline::startCapture(std::uint64_t sessionID)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<void> starting = m_tasks(m_services.audioCapture->startCapture(sessionID));
        co_await starting;
    } catch (const TaskScope::OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || m_recordingSessionID != sessionID)
        co_return; // a failure of an older session changes nothing
    const QString message = DictationMessages::microphoneFailed(failure);
    qCWarning(lcAudio).noquote() << message;
    handle(Event::cancelPressed());
    if (m_services.resetLatch)
        m_services.resetLatch();
    emit statusMessage(message, StatusKind::problem);
}

void DictationPipeline::triggerStopRecording(bool toggleMode)
{
    const std::uint64_t sid = m_recordingSessionID;
    const SteadyTime now = m_services.clock();
    const auto result = handle(toggleMode ? Event::toggleOff(now) : Event::hotkeyUp(now));
    if (result.effect.kind == Effect::Kind::stopRecordingAndTranscribe) {
        stage(PipelineStage::stopRequested);
        const SteadyTime startedAt = m_activeRecordingStartedAt.value_or(now);
        const double duration = std::max(0.0, secondsBetween(startedAt, now));
        transcriptionFlow(sid, duration);
    } else if (result.effect.kind == Effect::Kind::discardShortRecording) {
        setAudioLevel(0);
        dropStream();
        forgetHoldJournal();
        cancelCapture(sid);
    }
}

void DictationPipeline::triggerCancelRecording()
{
    const std::uint64_t sid = m_recordingSessionID;
    const auto result = handle(Event::cancelPressed());
    if (m_services.resetLatch)
        m_services.resetLatch();
    if (result.effect.kind == Effect::Kind::cancelRecording) {
        setAudioLevel(0);
        dropStream();
        forgetHoldJournal();
        cancelCapture(sid);
    }
}

QCoro::Task<void> DictationPipeline::cancelCapture(std::uint64_t sessionID)
{
    QCoro::Task<void> cancelling = m_services.audioCapture->cancelCapture(sessionID);
    co_await cancelling;
}

void DictationPipeline::followModelProgress(const QString &modelId)
{
    disconnect(m_modelProgress);
    m_modelProgress = connect(m_services.modelManager, &ModelManager::statusesChanged, this, [this, modelId] {
        const auto status = m_services.modelManager->status(modelId);
        if (status.kind == ModelManager::ModelStatus::Kind::downloading)
            setActivity(DictationMessages::downloadingModel(int(std::floor(status.progress * 100))));
        else if (status.kind == ModelManager::ModelStatus::Kind::loading)
            setActivity(DictationMessages::loadingModel());
    });
}

QCoro::Task<void> DictationPipeline::transcriptionFlow(std::uint64_t sessionID, double duration)
{
    std::shared_ptr<Stream> stream = m_stream;
    if (!stream || stream->sessionID != sessionID)
        co_return;
    // The audio already looked at goes to the segmenter before the tail does.
    stream->stopRequested = true;
    if (stream->abandonAtRelease)
        stream->abandonAtRelease->store(true);
    stream->wake.notify();
    while (stream->feeding) {
        QCoro::Task<void> fed = m_tasks(stream->progress);
        co_await fed;
    }
    QCoro::Task<std::vector<float>> stopping = m_tasks(m_services.audioCapture->stopCapture(sessionID));
    std::vector<float> samples = co_await stopping;
    stage(PipelineStage::captureStopped);
    qCDebug(lcDictation) << "the last" << samples.size() / 16000.0 << "s of" << duration << "s of recording after"
                         << stream->segments << "segments";
    QCoro::Task<void> concluding = m_tasks(concludeStream(stream, std::move(samples), duration));
    co_await concluding;
}

void DictationPipeline::retryKeptRecording()
{
    if (!m_keptRecording || m_stateMachine.state().isBusy())
        return;
    const auto result = handle(Event::retryRequested());
    if (result.effect.kind != Effect::Kind::transcribeKeptRecording)
        return;
    KeptRecording kept = std::move(*m_keptRecording);
    m_keptRecording.reset();
    emit keptRecordingChanged();
    // A new session: the paste goes where the focus is now.
    m_recordingSessionID = m_recordingSessionID == std::numeric_limits<std::uint64_t>::max() ? 0 : m_recordingSessionID + 1;
    m_activeTargetBundleId.reset();
    m_targetSettings.reset();
    m_captureLostMessage.reset();
    qCDebug(lcDictation) << "retrying a kept recording of" << kept.samples.size() / 16000.0 << "s";
    beginStream(m_services.settings());
    m_stream->joiner.append(kept.transcribedBefore);
    noteTargetApplication(m_recordingSessionID);
    stage(PipelineStage::stopRequested);
    // Kept speech needs no second look for pauses: one piece.
    concludeStream(m_stream, std::move(kept.samples), kept.duration);
}

void DictationPipeline::keepRecording(std::vector<float> samples, double duration, QString transcribedBefore)
{
    m_keptRecording = KeptRecording{std::move(samples), duration, std::move(transcribedBefore)};
    emit keptRecordingChanged();
}

QCoro::Task<void> DictationPipeline::concludeStream(std::shared_ptr<Stream> stream, std::vector<float> tail, double duration)
{
    DictationSettings settings = m_services.settings();
    if (!stream->useServer)
        followModelProgress(settings.modelId);
    stage(PipelineStage::modelReady);
    QCoro::Task<void> finishing = m_tasks(finishStream(stream, std::move(tail)));
    co_await finishing;
    settings = currentSettings(); // the target's language and cleanup are known by now
    m_dictationSettings = settings;
    disconnect(m_modelProgress);
    setActivity({});
    stage(PipelineStage::transcribed);
    if (stream->failure) {
        const QString message = DictationMessages::transcriptionFailed(
            {stream->serverProblem, stream->failure, stream->failedSegment, stream->segments});
        qCWarning(lcSpeech).noquote() << message;
        std::vector<float> rest = std::move(stream->failedSamples);
        for (const SpeechSegment &later : stream->pending)
            rest.insert(rest.end(), later.samples.begin(), later.samples.end());
        keepRecording(std::move(rest), duration, stream->joiner.text());
        dropStream();
        handle(Event::transcriptionFailed());
        emit statusMessage(message, StatusKind::problem);
        co_return;
    }
    // Nothing that sounded like speech: nothing to transcribe, paste or keep.
    const QString text = stream->joiner.text();
    const Vocabulary vocabulary = stream->vocabulary;
    if (stream->detecting && !stream->segmenter.heardSpeech())
        qCDebug(lcDictation) << "no speech heard";
    const bool serverOnly = stream->useServer && !stream->fellBack;
    const bool heardSpeech = !stream->detecting || stream->segmenter.heardSpeech();
    m_transcribedWith = serverOnly ? stream->remoteModel : stream->modelId;
    m_fallbackMessage.reset();
    m_cleanupMessage.reset();
    if (stream->fellBack)
        m_fallbackMessage = DictationMessages::transcribedLocallyInstead(stream->fallbackReason);
    dropStream();
    qCDebug(lcDictation) << "transcript of" << text.size() << "characters";
    if (!serverOnly && settings.language.requiresMultilingualModel() && !WhisperModelInfo::isMultilingualModel(settings.modelId)) {
        const auto info = WhisperModelInfo::info(settings.modelId);
        emit statusMessage(DictationMessages::englishOnlyModel(info ? info->displayName : settings.modelId,
                                                             settings.language.displayName()),
                               StatusKind::englishOnlyWarning);
    }

    // A server that answers no words for speech: said, not a silent nothing.
    if (serverOnly && heardSpeech && text.trimmed().isEmpty() && duration >= 2.0) {
        const QString message = DictationMessages::serverHeardNothing(duration);
        qCWarning(lcSpeech).noquote() << message;
        emit statusMessage(message, StatusKind::problem);
    }

    m_dictationVocabulary = vocabulary;
    const auto result = handle(Event::transcriptionSucceeded(text, settings.cleanup.isEnabled && !m_quitting));
    if (result.effect.kind != Effect::Kind::insertText && result.effect.kind != Effect::Kind::runPostProcessing) {
        forgetHoldJournal(); // nothing to keep
        co_return;
    }
    DictationRecord entry;
    entry.rawText = result.effect.text; // as the state machine trimmed it
    entry.durationSeconds = duration;
    entry.modelId = m_transcribedWith.isEmpty() ? settings.modelId : m_transcribedWith;
    const auto preset = settings.cleanup.activePreset();
    if (settings.cleanup.isEnabled && preset)
        entry.presetName = preset->name;
    entry.incognito = settings.incognito;
    entry.createdAt = m_services.wallClock();
    QCoro::Task<void> keeping = m_tasks(keepPending(entry));
    co_await keeping;
    forgetHoldJournal(); // the finished one is kept now

    if (m_quitting && result.effect.kind == Effect::Kind::insertText)
        co_await keepUnpasted(entry);
    else if (result.effect.kind == Effect::Kind::insertText)
        co_await insertionStep(entry, result.effect.text);
    else
        co_await cleanupStep(entry);
}

namespace {
// Runs the cleanup and wakes `done` when it ends; the result outlives a caller that stopped waiting.
QCoro::Task<void> runCleanupInto(std::shared_ptr<DictationPipeline::CleanupRace> race,
                                 QCoro::Task<PostProcessingOutcome> cleaning)
{
    race->outcome = co_await cleaning;
    race->done.notify();
}
} // namespace

QCoro::Task<void> DictationPipeline::cleanupStep(DictationRecord entry)
{
    const QString raw = entry.rawText;
    // Raced against a quit: the cleanup may wait seconds for a server, the quit cannot.
    auto race = std::make_shared<CleanupRace>();
    m_cleanupRace = race;
    QCoro::Task<PostProcessingOutcome> cleaning = m_services.runPostProcessing(raw, m_dictationVocabulary.glossary(), m_dictationSettings.cleanup);
    runCleanupInto(race, std::move(cleaning));
    while (!race->outcome && !m_quitting) {
        QCoro::Task<void> cleaned = m_tasks(race->done);
        co_await cleaned;
    }
    m_cleanupRace.reset();
    if (!race->outcome) {
        handle(Event::postProcessingFinished(raw));
        co_await keepUnpasted(entry);
        co_return;
    }
    const PostProcessingOutcome outcome = *race->outcome;
    stage(PipelineStage::cleanedUp);
    if (outcome.didFallbackToRaw && outcome.fallbackReason) {
        qCWarning(lcCleanup).noquote() << "cleanup fell back to the raw transcript:" << *outcome.fallbackReason;
        m_cleanupMessage = DictationMessages::cleanupFellBack(*outcome.fallbackReason);
        emit statusMessage(m_cleanupMessage, StatusKind::problem);
        emit cleanupFallbackNotice(*m_cleanupMessage);
    }
    const auto result = handle(Event::postProcessingFinished(outcome.text));
    if (result.effect.kind == Effect::Kind::insertText) {
        if (!outcome.didFallbackToRaw) {
            entry.cleanedText = outcome.text;
            QCoro::Task<void> keeping = m_tasks(keepPending(entry));
            co_await keeping;
        }
        if (m_quitting)
            co_await keepUnpasted(entry);
        else
            co_await insertionStep(entry, result.effect.text);
    }
}

QCoro::Task<void> DictationPipeline::insertionStep(DictationRecord entry, QString text)
{
    // The user's replacements, after cleanup, before the paste; the history keeps what was pasted.
    const QString finalText = m_dictationVocabulary.applyReplacements(text);
    if (finalText != text)
        entry.cleanedText = finalText;
    m_lastFinalText = finalText; // also when the paste fails: that is when it is wanted again
    if (m_targetPending) { // asked at the start; its paste settings are needed now
        QTimer limit; // a display server that does not answer costs at most this
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &m_targetAnswered, &Notifier::notify);
        limit.start(500);
        while (m_targetPending && limit.isActive() && !m_quitting) {
            QCoro::Task<void> answered = m_tasks(m_targetAnswered);
            co_await answered;
        }
    }
    if (m_activeTargetBundleId && m_activeTargetBundleId != m_lastTargetApplication) {
        m_lastTargetApplication = m_activeTargetBundleId;
        emit lastTargetApplicationChanged();
    }
    PasteOptions pasteOptions = m_targetSettings ? m_targetSettings->paste : PasteOptions{};
    pasteOptions.spaceAfterWhenUnknown = m_dictationSettings.spaceAfterDictation;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> pasting = m_tasks(m_services.textInjector->insertAtCursor(finalText, m_quitCancel.token(), pasteOptions));
        co_await pasting;
    } catch (const TaskScope::OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    stage(PipelineStage::pasted);
    if (!failure) {
        // A paste clears the status line, except the word that the microphone
        // went away (this dictation may be missing its end), that the server
        // failed and this computer stood in, or that the cleanup fell back.
        std::optional<QString> note = m_captureLostMessage;
        for (const std::optional<QString> &more : {m_fallbackMessage, m_cleanupMessage})
            if (more)
                note = note ? *note + QLatin1Char(' ') + *more : *more;
        m_lastNote = note;
        emit statusMessage(note, StatusKind::problem);
    } else {
        const QString message = DictationMessages::pasteFailed(failure, entry.incognito);
        qCWarning(lcInsertion).noquote() << message;
        emit statusMessage(message, StatusKind::problem);
    }

    entry.targetAppBundleId = m_activeTargetBundleId;
    QCoro::Task<void> saving = m_tasks(saveRecord(std::move(entry)));
    co_await saving;
    m_services.modelManager->scheduleIdleUnload(m_services.settings().modelId);
    handle(Event::insertionCompleted());
    stage(PipelineStage::finished);
}

QCoro::Task<void> DictationPipeline::pasteLastDictation()
{
    if (!m_lastFinalText) {
        emit statusMessage(DictationMessages::nothingToPasteAgain(), StatusKind::problem);
        co_return;
    }
    if (m_stateMachine.state().isBusy() || m_pastingAgain) {
        emit statusMessage(DictationMessages::busyForPasteAgain(), StatusKind::problem);
        co_return;
    }
    m_pastingAgain = true;
    const QString text = *m_lastFinalText;
    std::exception_ptr failure;
    try {
        PasteOptions options; // no key after it: the field may be another one
        options.spaceAfterWhenUnknown = m_services.settings().spaceAfterDictation;
        QCoro::Task<void> pasting = m_tasks(m_services.textInjector->insertAtCursor(text, {}, options));
        co_await pasting;
    } catch (const TaskScope::OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    m_pastingAgain = false;
    if (failure) {
        const QString message = DictationMessages::pasteFailed(failure, false);
        qCWarning(lcInsertion).noquote() << message;
        emit statusMessage(message, StatusKind::problem);
    } else {
        qCDebug(lcDictation) << "pasted the last dictation again," << text.size() << "characters";
        emit statusMessage(m_lastNote, StatusKind::problem); // what was said of it still holds
    }
}

QCoro::Task<void> DictationPipeline::keepPending(DictationRecord entry)
{
    // Written before anything else happens to the transcript, so a kill from
    // here on cannot lose it. Never in incognito.
    if (!m_services.keepPending || entry.incognito)
        co_return;
    QCoro::Task<void> keeping = m_services.keepPending(std::move(entry));
    co_await keeping;
}

QCoro::Task<void> DictationPipeline::saveRecord(DictationRecord entry)
{
    if (!m_services.record)
        co_return;
    QCoro::Task<void> recording = m_services.record(std::move(entry));
    co_await recording;
}

QCoro::Task<void> DictationPipeline::keepUnpasted(DictationRecord entry)
{
    // Quitting before the paste: the words go to the history, not to a window
    // that may be closing with the session.
    const bool incognito = entry.incognito;
    QCoro::Task<void> saving = m_tasks(saveRecord(std::move(entry)));
    co_await saving;
    m_quitMessage = DictationMessages::quitBeforePaste(incognito);
    qCWarning(lcDictation).noquote() << *m_quitMessage;
    emit statusMessage(m_quitMessage, StatusKind::problem);
    handle(Event::insertionCompleted());
    stage(PipelineStage::finished);
}

QCoro::Task<std::optional<QString>> DictationPipeline::finishForQuit(std::chrono::milliseconds bound)
{
    m_quitting = true;
    m_quitCancel.cancel();
    if (m_cleanupRace)
        m_cleanupRace->done.notify();
    // A recording is stopped and transcribed like a release of the key; what
    // it says is kept, not pasted.
    if (m_stateMachine.state().isRecording()) {
        if (m_services.resetLatch)
            m_services.resetLatch();
        triggerStopRecording(m_stateMachine.state().isToggleMode);
    }
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &m_becameIdle, &Notifier::notify);
    limit.start(bound);
    while (m_stateMachine.state().isBusy() && limit.isActive()) {
        QCoro::Task<void> idle = m_tasks(m_becameIdle);
        co_await idle;
    }
    if (m_stateMachine.state().isBusy()) {
        qCWarning(lcDictation) << "The dictation under way did not finish within" << bound.count()
                               << "ms of the quit; it is given up";
        // Its words exist nowhere else: the user hears of it rather than finding nothing.
        if (!m_quitMessage)
            m_quitMessage = DictationMessages::quitBeforeTranscribed();
    }
    std::optional<QString> message = m_quitMessage; // a copy: GCC 12 and members in co_return
    co_return message;
}

QCoro::Task<void> DictationPipeline::waitUntilIdle()
{
    // A custom awaiter: a queued signal connection would be hit again by a
    // second transition after the first one had resumed and freed it.
    co_await IdleAwaiter{this};
}

} // namespace scrivo
