#include "speech/WhisperEngine.h"

#include "base/Error.h"
#include "base/Logging.h"
#include "base/Samples.h"
#include "speech/ContextAudio.h"
#include "speech/EncoderWindow.h"
#include "speech/GpuBackend.h"
#include "speech/LoadedModel.h"
#include "speech/ModelFileCheck.h"
#include "speech/ModelFiles.h"
#include "speech/NonSpeechFilter.h"

#include <whisper.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <malloc.h>
#include <vector>
#include <atomic>

#include <sys/resource.h>
#include <unistd.h>

namespace scrivo {

namespace {

void silence(enum ggml_log_level, const char *, void *) {}

// Transcriptions run below the capture and the GUI, so that work during a hold
// cannot starve them; ggml's compute threads inherit this from the worker.
constexpr int transcriptionNiceness = 2;

// Audio longer than one window is decoded window by window.
constexpr std::size_t oneWindowSamples = samplesIn(std::chrono::seconds(30));

ScrivoError notLoaded()
{
    return ScrivoError(ErrorKind::modelNotLoaded, QCoreApplication::translate("WhisperEngine", "No Whisper model is currently loaded."));
}

ScrivoError loadFailed(const QString &id)
{
    return ScrivoError(ErrorKind::modelUnusable,
                       QCoreApplication::translate("WhisperEngine", "The Whisper model \"%1\" could not be loaded. Choose another model in Settings → Models, or delete this one there and dictate again to download it anew.").arg(id));
}

// Audio longer than this leaves whisper.cpp's buffers larger than a short
// dictation needs: the state is made anew after it.
constexpr std::size_t growingSamples = samplesIn(std::chrono::seconds(20));

// A loaded model and the state its transcriptions run in (whisper.cpp's
// caches and compute buffers). The state is used on the worker only.
struct Model {
    whisper_context *context = nullptr;
    whisper_state *state = nullptr;
    bool askedForGpu = false;
    std::optional<QString> gpu; // the device it computes on, none for the CPU
    Model(whisper_context *c, whisper_state *s) : context(c), state(s) {}
    Model(const Model &) = delete;
    Model &operator=(const Model &) = delete;
    ~Model()
    {
        if (state)
            whisper_free_state(state);
        whisper_free(context);
    }
};
using Context = std::shared_ptr<Model>;

// The first decode in a fresh state costs about a third more than later ones
// (its buffers and caches are touched for the first time). One decode of a
// second of silence after the load makes the first dictation cost what later
// ones do; it is given up as soon as a real request waits. Greedy without
// fallback: it leaves nothing behind that a later decode reads.
void warmUp(Model &model, int threads, const std::atomic<int> &waiting)
{
    if (!model.state || waiting.load() > 0)
        return;
    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    params.n_threads = threads;
    params.language = "en";
    params.detect_language = false;
    params.max_tokens = 1;
    params.temperature_inc = 0.0f;
    params.no_context = true;
    params.no_timestamps = true;
    params.single_segment = true;
    params.print_progress = false;
    params.print_realtime = false;
    params.print_special = false;
    params.print_timestamps = false;
    params.abort_callback = [](void *count) { return static_cast<const std::atomic<int> *>(count)->load() > 0; };
    params.abort_callback_user_data = const_cast<std::atomic<int> *>(&waiting);
    const std::vector<float> silence(samplesPerSecond, 0.0f);
    QElapsedTimer took;
    took.start();
    whisper_full_with_state(model.context, model.state, params, silence.data(), int(silence.size()));
    qCDebug(lcSpeech) << "warmed up in" << took.elapsed() << "ms";
}

} // namespace

struct WhisperEngine::State {
    LoadedModel<Model> loaded;
    std::atomic<bool> useGpu = false;
    std::atomic<int> requestsWaiting = 0; // transcriptions queued on the worker: a warm-up gives way
};

WhisperEngine::WhisperEngine(QString modelsDirectory)
    : m_modelsDirectory(std::move(modelsDirectory)), m_state(std::make_shared<State>()), m_cores(std::make_shared<IdleCores>())
{
    whisper_log_set(silence, nullptr);
    m_executor.post([] { setpriority(PRIO_PROCESS, pid_t(gettid()), transcriptionNiceness); });
}

WhisperEngine::~WhisperEngine() { m_executor.waitForIdle(); }

std::optional<QString> WhisperEngine::loadedModelId() const { return m_state->loaded.id(); }

QCoro::Task<void> WhisperEngine::loadModel(QString id)
{
    const Context loaded = m_state->loaded.ifLoaded(id);
    const bool useGpu = m_state->useGpu;
    if (loaded) {
        if (loaded->askedForGpu == useGpu)
            co_return;
        // Switched: load anew only when that moves the model to another device.
        QCoro::Task<std::optional<QString>> asking = m_executor.run([useGpu] { return useGpu ? GpuBackend::device() : std::nullopt; });
        const std::optional<QString> wanted = co_await asking;
        if (wanted == loaded->gpu) {
            loaded->askedForGpu = useGpu; // read on this thread only
            co_return;
        }
    }
    co_await unloadModel();

    const auto folder = ModelFiles::localModelFolder(id, m_modelsDirectory);
    if (!folder)
        throw loadFailed(id);
    // Looking for the file touches the disk: on the worker too.
    QCoro::Task<Context> loading = m_executor.run([id, folder = *folder, useGpu] {
        const QString file = modelFileToLoad(folder, id);
        // A damaged file would abort the process inside whisper.cpp.
        if (const auto problem = ggmlModelProblem(file))
            throw ScrivoError(ErrorKind::modelUnusable,
                              QCoreApplication::translate("WhisperEngine", "The model file %1 is damaged (%2). Delete it in Settings → Models, "
                                             "then dictate again to download it anew.").arg(file, *problem));
        const QByteArray path = QFile::encodeName(file);
        const std::optional<QString> gpu = useGpu ? GpuBackend::device() : std::nullopt;
        whisper_context_params params = whisper_context_default_params();
        params.use_gpu = gpu.has_value();
        params.gpu_device = 0;
        whisper_context *context = whisper_init_from_file_with_params_no_state(path.constData(), params);
        if (!context)
            return Context();
        whisper_state *state = whisper_init_state(context);
        if (!state) {
            whisper_free(context);
            return Context();
        }
        auto model = std::make_shared<Model>(context, state);
        model->askedForGpu = useGpu;
        model->gpu = gpu;
        return model;
    });
    Context context = co_await loading;
    if (!context)
        throw loadFailed(id);
    m_state->loaded.set(context, id);
    m_executor.post([context, cores = m_cores, state = m_state] { warmUp(*context, cores->threadsForNow(), state->requestsWaiting); });
}

QCoro::Task<TranscriptionResult> WhisperEngine::transcribe(TranscriptionRequest request)
{
    const LoadedModel<Model>::Current loaded = m_state->loaded.current();
    const Context context = loaded.model;
    const std::optional<QString> modelId = loaded.id;
    if (!context)
        throw notLoaded();
    const DecodingOptions options = makeDecodingOptions(request.language, modelId);
    const std::size_t sampleCount = request.samples.size();

    const std::size_t contextSamples = std::min(request.contextSamples, sampleCount);
    ++m_state->requestsWaiting;
    QCoro::Task<TranscriptionResult> job = m_executor.run([context, options, cores = m_cores, samples = std::move(request.samples),
                                                           prompt = request.prompt.toUtf8(), contextSamples,
                                                           abandoned = std::move(request.abandoned), state = m_state] {
        --state->requestsWaiting;
        if (abandoned && abandoned->load()) // given up while it waited its turn
            throw CancelledError();
        if (!context->state) // a renewal failed: try again
            context->state = whisper_init_state(context->context);
        if (!context->state)
            throw ScrivoError(ErrorKind::transcriptionFailed,
                              QCoreApplication::translate("WhisperEngine", "Transcription failed: not enough memory for the model's working space."));
        whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
        QByteArray languageStorage;
        options.apply(params, languageStorage);
        if (!prompt.isEmpty())
            params.initial_prompt = prompt.constData();
        // Word times tell the words of the context from the stretch's own where
        // they run together; one decode then serves.
        params.token_timestamps = contextSamples > 0;
        params.n_threads = cores->threadsForNow(); // the cores idle while the user spoke
        if (abandoned) { // checked after the encoder and at each decoder step
            params.abort_callback = [](void *flag) { return static_cast<const std::atomic<bool> *>(flag)->load(); };
            params.abort_callback_user_data = const_cast<std::atomic<bool> *>(abandoned.get());
        }
        auto decode = [&](const float *audio, std::size_t count) {
            params.audio_ctx = EncoderWindow::forTranscription(count, whisper_model_n_audio_layer(context->context), options.language);
            QElapsedTimer took;
            took.start();
            const int failed = whisper_full_with_state(context->context, context->state, params, audio, int(count));
            qCDebug(lcSpeech) << "decoded" << durationOf(count).count() << "s, encoder window" << params.audio_ctx << "on"
                              << params.n_threads << "threads in" << took.elapsed() << "ms";
            if (failed != 0) {
                if (abandoned && abandoned->load())
                    throw CancelledError();
                throw ScrivoError(ErrorKind::transcriptionFailed, QCoreApplication::translate("WhisperEngine", "Transcription failed."));
            }
            return decodedSegments(context->context, context->state, params.token_timestamps);
        };
        std::vector<DecodedSegment> segments = decode(samples.data(), samples.size());
        std::size_t decoded = samples.size();
        TranscriptionResult result;
        if (contextSamples > 0) {
            if (auto own = ContextAudio::after(segments, durationOf(contextSamples))) {
                if (own->mayRepeatBefore)
                    qCDebug(lcSpeech) << "the words before run into the stretch: split by word times";
                segments = std::move(own->segments);
                result.mayRepeatBefore = own->mayRepeatBefore;
            } else { // the words of both run together, without word times: this stretch alone
                qCDebug(lcSpeech) << "the words before run into the stretch: heard alone";
                params.token_timestamps = false;
                decoded = samples.size() - contextSamples;
                segments = decode(samples.data() + contextSamples, decoded);
            }
        }
        if (!options.language) {
            const int id = whisper_full_lang_id_from_state(context->state);
            if (id >= 0)
                result.detectedLanguage = QString::fromLatin1(whisper_lang_str(id));
        }
        if (!segments.empty() && decoded <= oneWindowSamples) {
            const float noSpeech = windowNoSpeechProbability(context->context, context->state, params.n_threads);
            for (DecodedSegment &segment : segments)
                segment.noSpeechProbability = noSpeech;
        }
        result.text = sanitizeTranscript(NonSpeechFilter::keptText(segments));
        return result;
    });
    const bool renewState = sampleCount > growingSamples;
    TranscriptionResult result = co_await job;
    // Give the memory a long dictation took back once its text is out: a
    // fresh state (its buffers untouched until used) and what the allocator
    // still holds.
    m_executor.post([context, renewState, cores = m_cores, state = m_state] {
        if (renewState) {
            whisper_free_state(context->state);
            context->state = whisper_init_state(context->context);
        }
        malloc_trim(0);
        if (renewState) // the next dictation, a short one most likely, finds it warm
            warmUp(*context, cores->threadsForNow(), state->requestsWaiting);
    });
    co_return result;
}

void WhisperEngine::setUseGpu(bool use) { m_state->useGpu = use; }

QCoro::Task<GpuOffer> WhisperEngine::gpuOffer()
{
    QCoro::Task<GpuOffer> asking = m_executor.run([] { return GpuBackend::offer(); });
    co_return co_await asking;
}

std::optional<QString> WhisperEngine::loadedOnGpu() const
{
    const Context model = m_state->loaded.current().model;
    return model ? model->gpu : std::nullopt;
}

void WhisperEngine::dictationStarted()
{
    m_executor.post([cores = m_cores] { cores->mark(); });
}

QCoro::Task<void> WhisperEngine::unloadModel()
{
    QCoro::Task<void> freeing = freeModelOn(m_executor, m_state->loaded.take());
    co_await freeing;
}

} // namespace scrivo
