/*
 * Runs Parakeet models on the CPU behind the common engine interface. The coroutines check what
 * they can first, then hand reading, decoding and freeing to one serial executor, so these never
 * overlap. The loaded model is a shared pointer kept with its id; a transcription takes its own
 * copy before it is queued. Loading a different model unloads the old one first.
 */
#include "speech/ParakeetEngine.h"

#include "base/Error.h"
#include "speech/DecodingOptions.h"
#include "speech/LoadedModel.h"
#include "speech/ModelFileCheck.h"
#include "speech/ModelFiles.h"
#include "speech/WhisperModelInfo.h"

#include <parakeet.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <algorithm>

namespace scrivo {

namespace {

// Takes the library's log lines and drops them.
void silence(enum ggml_log_level, const char *, void *) {}

ScrivoError parakeetError(ErrorKind kind, const QString &message)
{
    return ScrivoError(kind, message);
}

using Context = std::shared_ptr<parakeet_context>;

} // namespace

// Being defined here keeps the library's context type out of the header.
struct ParakeetEngine::State {
    LoadedModel<parakeet_context> loaded;
};

ParakeetEngine::ParakeetEngine(QString modelsDirectory)
    : m_modelsDirectory(std::move(modelsDirectory)), m_state(std::make_shared<State>()), m_cores(std::make_shared<IdleCores>())
{
    parakeet_log_set(silence, nullptr);
}

// Waits for the queued work while the other members still exist.
ParakeetEngine::~ParakeetEngine() { m_executor.waitForIdle(); }

std::optional<QString> ParakeetEngine::loadedModelId() const { return m_state->loaded.id(); }

QCoro::Task<void> ParakeetEngine::loadModel(QString id)
{
    if (m_state->loaded.ifLoaded(id))
        co_return;
    // The old model goes first, so the two need not fit in memory together. If a later step
    // throws, the engine is left without a model and transcribe reports modelNotLoaded.
    co_await unloadModel();

    const auto folder = ModelFiles::localModelFolder(id, m_modelsDirectory);
    if (!folder)
        throw parakeetError(ErrorKind::modelUnusable, QCoreApplication::translate("ParakeetEngine", "The Parakeet model \"%1\" could not be loaded.").arg(id));
    QCoro::Task<Context> loading = m_executor.run([id, folder = *folder] {
        const QString file = modelFileToLoad(folder, id);
        // Checked before the library opens the file, because a failed init returns only null and
        // could not say what is wrong.
        if (const auto problem = parakeetModelProblem(file))
            throw parakeetError(ErrorKind::modelUnusable, QCoreApplication::translate("ParakeetEngine", "The model file %1 could not be loaded: %2.").arg(file, *problem));
        const QByteArray path = QFile::encodeName(file);
        parakeet_context_params params = parakeet_context_default_params();
        params.use_gpu = false;
        parakeet_context *context = parakeet_init_from_file_with_params(path.constData(), params);
        if (!context)
            throw parakeetError(ErrorKind::modelUnusable, QCoreApplication::translate("ParakeetEngine", "The model file %1 is not a Parakeet model Scrivo can read.").arg(file));
        // parakeet_free runs when the last copy of the pointer goes, be it the engine's or a
        // transcription job's.
        return Context(context, parakeet_free);
    });
    Context context = co_await loading;
    m_state->loaded.set(std::move(context), id);
}

// Throws before queuing anything when no model is loaded or the model lacks the language. Of 48000
// samples with 16000 of context, the last 32000 are decoded; a context count beyond the buffer is
// cut to its size.
QCoro::Task<TranscriptionResult> ParakeetEngine::transcribe(TranscriptionRequest request)
{
    // Model and id are taken in one call, so the language check concerns the very model that will
    // decode.
    const LoadedModel<parakeet_context>::Current loaded = m_state->loaded.current();
    const Context context = loaded.model;
    const std::optional<QString> modelId = loaded.id;
    if (!context)
        throw parakeetError(ErrorKind::modelNotLoaded, QCoreApplication::translate("ParakeetEngine", "No Parakeet model is currently loaded."));
    // A model without a catalogue entry skips the language check.
    const auto info = modelId ? WhisperModelInfo::info(*modelId) : std::nullopt;
    if (info && !info->supports(request.language))
        throw parakeetError(ErrorKind::languageUnsupported, QCoreApplication::translate("ParakeetEngine", "%1 does not transcribe %2: choose Auto-Detect or a Whisper model.")
                                    .arg(info->displayName, request.language.displayName()));

    // Parakeet cannot tell the context's words apart: it hears only the new audio.
    request.samples.erase(request.samples.begin(),
                          request.samples.begin() + std::ptrdiff_t(std::min(request.contextSamples, request.samples.size())));
    // The job owns the samples and its own shared pointers, so it reads no member of the engine
    // from the worker.
    QCoro::Task<TranscriptionResult> job = m_executor.run([context, cores = m_cores, samples = std::move(request.samples)] {
        parakeet_full_params params = parakeet_full_default_params(PARAKEET_SAMPLING_GREEDY);
        params.n_threads = cores->threadsForNow(); // the cores idle while the user spoke
        params.no_context = true;
        if (parakeet_full(context.get(), params, samples.data(), int(samples.size())) != 0)
            throw parakeetError(ErrorKind::transcriptionFailed, QCoreApplication::translate("ParakeetEngine", "Transcription failed."));
        QStringList texts;
        // The segments belong to the context and the next run replaces them, so their text is
        // copied out within the same job.
        for (int i = 0, n = parakeet_full_n_segments(context.get()); i < n; ++i)
            texts << QString::fromUtf8(parakeet_full_get_segment_text(context.get(), i));
        TranscriptionResult result;
        result.text = sanitizeTranscript(texts.join(QLatin1Char(' ')));
        return result;
    });
    co_return co_await job;
}

void ParakeetEngine::dictationStarted()
{
    // Queued on the same worker as the transcription that follows, so mark() has finished before
    // threadsForNow() asks.
    m_executor.post([cores = m_cores] { cores->mark(); });
}

QCoro::Task<void> ParakeetEngine::unloadModel()
{
    // The model is taken out of the state before the wait, so a transcribe call meanwhile finds
    // none; the freeing itself queues behind jobs already posted.
    QCoro::Task<void> freeing = freeModelOn(m_executor, m_state->loaded.take());
    co_await freeing;
}

} // namespace scrivo
