#include "speech/WhisperEngine.h"

#include "base/Error.h"
#include "speech/EncoderWindow.h"
#include "speech/ModelFileCheck.h"
#include "speech/ModelFiles.h"

#include <whisper.h>

#include <QDir>
#include <QFileInfo>

#include <malloc.h>
#include <mutex>

namespace scrivo {

namespace {

void silence(enum ggml_log_level, const char *, void *) {}

ScrivoError notLoaded()
{
    return ScrivoError(QStringLiteral("Scrivo.Transcription"), -1, QStringLiteral("No Whisper model is currently loaded."));
}

ScrivoError loadFailed(const QString &id)
{
    return ScrivoError(QStringLiteral("Scrivo.Transcription"), -2,
                       QStringLiteral("The Whisper model \"%1\" could not be loaded.").arg(id));
}

using Context = std::shared_ptr<whisper_context>;

} // namespace

struct WhisperEngine::State {
    mutable std::mutex mutex; // guards the two fields for loadedModelId()
    Context pipe;
    std::optional<QString> loadedModelId;
};

WhisperEngine::WhisperEngine(QString modelsDirectory)
    : m_modelsDirectory(std::move(modelsDirectory)), m_state(std::make_shared<State>()), m_cores(std::make_shared<IdleCores>())
{
    whisper_log_set(silence, nullptr);
}

WhisperEngine::~WhisperEngine() { m_executor.waitForIdle(); }

std::optional<QString> WhisperEngine::loadedModelId() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->loadedModelId;
}

QCoro::Task<void> WhisperEngine::loadModel(QString id)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->pipe && m_state->loadedModelId == id)
            co_return;
    }
    co_await unloadModel();

    const auto folder = ModelFiles::localModelFolder(id, m_modelsDirectory);
    if (!folder)
        throw loadFailed(id);
    // Looking for the file touches the disk: on the worker too.
    QCoro::Task<Context> loading = m_executor.run([id, folder = *folder] {
        const auto file = ModelFiles::modelFileIn(folder, id);
        if (!file)
            throw ScrivoError(QStringLiteral("Scrivo.Transcription"), -3,
                              QStringLiteral("There is no model file for \"%1\" in %2.").arg(id, folder));
        // A damaged file would abort the process inside whisper.cpp.
        if (const auto problem = ggmlModelProblem(*file))
            throw ScrivoError(QStringLiteral("Scrivo.Transcription"), -5,
                              QStringLiteral("The model file %1 could not be loaded: %2.").arg(*file, *problem));
        const QByteArray path = QFile::encodeName(*file);
        whisper_context_params params = whisper_context_default_params();
        params.use_gpu = false;
        whisper_context *context = whisper_init_from_file_with_params(path.constData(), params);
        return context ? Context(context, whisper_free) : Context();
    });
    Context context = co_await loading;
    if (!context)
        throw loadFailed(id);
    std::lock_guard lock(m_state->mutex);
    m_state->pipe = std::move(context);
    m_state->loadedModelId = id;
}

QCoro::Task<TranscriptionResult> WhisperEngine::transcribe(TranscriptionRequest request)
{
    Context context;
    std::optional<QString> modelId;
    {
        std::lock_guard lock(m_state->mutex);
        context = m_state->pipe;
        modelId = m_state->loadedModelId;
    }
    if (!context)
        throw notLoaded();
    const DecodingOptions options = makeDecodingOptions(request.language, modelId);

    QCoro::Task<TranscriptionResult> job = m_executor.run([context, options, cores = m_cores, samples = std::move(request.samples),
                                                           prompt = request.prompt.toUtf8()] {
        whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
        QByteArray languageStorage;
        options.apply(params, languageStorage);
        if (!prompt.isEmpty())
            params.initial_prompt = prompt.constData();
        params.n_threads = cores->threadsForNow(); // the cores idle while the user spoke
        params.audio_ctx = EncoderWindow::forTranscription(samples.size(), whisper_model_n_audio_layer(context.get()), options.language);
        if (whisper_full(context.get(), params, samples.data(), int(samples.size())) != 0)
            throw ScrivoError(QStringLiteral("Scrivo.Transcription"), -4, QStringLiteral("Transcription failed."));
        QStringList texts;
        for (int i = 0, n = whisper_full_n_segments(context.get()); i < n; ++i)
            texts << QString::fromUtf8(whisper_full_get_segment_text(context.get(), i));
        TranscriptionResult result;
        result.text = sanitizeTranscript(texts.join(QLatin1Char(' ')));
        if (!options.language) {
            const int id = whisper_full_lang_id(context.get());
            if (id >= 0)
                result.detectedLanguage = QString::fromLatin1(whisper_lang_str(id));
        }
        return result;
    });
    co_return co_await job;
}

void WhisperEngine::dictationStarted()
{
    m_executor.post([cores = m_cores] { cores->mark(); });
}

QCoro::Task<void> WhisperEngine::unloadModel()
{
    Context released;
    {
        std::lock_guard lock(m_state->mutex);
        released = std::move(m_state->pipe);
        m_state->pipe.reset();
        m_state->loadedModelId.reset();
    }
    if (!released)
        co_return;
    // Free it on the worker, after any transcription still using it.
    QCoro::Task<void> freeing = m_executor.run([context = std::move(released)]() mutable {
        context.reset();
        malloc_trim(0); // hand the model's memory back to the system now
    });
    co_await freeing;
}

} // namespace scrivo
