/*
 * Scores a recording for speech as it arrives in pieces, one probability for each frame of 512
 * samples. begin() loads the model once and clears what the last recording left, probabilities()
 * scores the whole frames it has so far, and flush() scores the remainder. Each queues a job on
 * the executor and awaits it; the jobs share one State, which holds the model context and the
 * samples carried over between calls. Without a usable model begin() gives false and the other two
 * give empty lists.
 */
#include "speech/VoiceActivity.h"

#include "base/Error.h"
#include "base/Logging.h"
#include "speech/CpuBackend.h"

#include <whisper.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>

namespace scrivo {

namespace {

void silence(enum ggml_log_level, const char *, void *) {}

// The file scripts/prepare-vad-model.sh makes; anything else could abort the
// process inside whisper.cpp's loader.
constexpr char modelDigest[] = "74e02fbecd4c0b4c83f0b3f57f9821ae1d6e47b85a3f448503272e0f7b8db37e";

bool isTheConvertedModel(const QString &path)
{
    QFile file(path);
    // The size is checked before readAll(), so a large wrong file is never read into memory just
    // to be hashed.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024)
        return false;
    // toHex() writes lowercase digits, so the digest constant must be lowercase too.
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex() == modelDigest;
}

} // namespace

struct VoiceActivity::State {
    QString modelFile;
    bool triedLoading = false;
    // Null until a load succeeds, and null for good if it fails; run() and begin() take that as
    // "no detector".
    std::unique_ptr<whisper_vad_context, decltype(&whisper_vad_free)> context{nullptr, whisper_vad_free};
    std::vector<float> waiting; // samples short of a whole frame

    std::vector<float> run(const float *samples, int count)
    {
        if (!context || count == 0)
            return {};
        // The no_reset variant keeps the model's memory of earlier audio, so successive calls hear
        // one continuous recording. On failure every frame counts as speech, with the count
        // rounded up: 700 samples give (700 + 511) / 512 = 2 frames.
        if (!whisper_vad_detect_speech_no_reset(context.get(), samples, count))
            return std::vector<float>(std::size_t((count + frameSamples - 1) / frameSamples), 1.0f); // unsure: speech
        const float *probs = whisper_vad_probs(context.get());
        // Copied out, because the array belongs to the context and the next detection overwrites
        // it.
        return std::vector<float>(probs, probs + whisper_vad_n_probs(context.get()));
    }
};

VoiceActivity::VoiceActivity(QString modelFile) : m_state(std::make_shared<State>())
{
    m_state->modelFile = std::move(modelFile);
}

VoiceActivity::~VoiceActivity() { m_executor.waitForIdle(); }

QString VoiceActivity::installedModelFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/scrivo/ggml-silero-v5.bin");
}

QCoro::Task<bool> VoiceActivity::begin()
{
    QCoro::Task<bool> job = m_executor.run([state = m_state] {
        if (!state->triedLoading) {
            // Set before the attempt, so a failed load is not repeated at every recording.
            state->triedLoading = true;
            whisper_log_set(silence, nullptr);
            const QByteArray path = QFile::encodeName(state->modelFile);
            bool backend = true;
            try {
                // A failure here is caught and logged, so begin() answers false instead of
                // throwing.
                CpuBackend::ensureLoaded();
            } catch (const ScrivoError &error) {
                backend = false;
                qCWarning(lcSpeech).noquote() << error.description();
            }
            if (backend && isTheConvertedModel(state->modelFile)) {
                whisper_vad_context_params params = whisper_vad_default_context_params();
                params.n_threads = 1; // a frame is tiny; more threads only wait for each other
                params.use_gpu = false;
                state->context.reset(whisper_vad_init_from_file_with_params(path.constData(), params));
            }
            if (!state->context)
                qCWarning(lcSpeech).noquote() << "No voice activity detection (" << state->modelFile
                                              << "could not be loaded): dictations are transcribed at release";
        }
        // Done at every begin(), not just the first: leftover samples or model memory from the
        // last recording would otherwise colour the first frames of this one.
        state->waiting.clear();
        if (state->context)
            whisper_vad_reset_state(state->context.get());
        return bool(state->context);
    });
    co_return co_await job;
}

QCoro::Task<std::vector<float>> VoiceActivity::probabilities(std::vector<float> samples)
{
    QCoro::Task<std::vector<float>> job = m_executor.run([state = m_state, samples = std::move(samples)] {
        std::vector<float> &buffer = state->waiting;
        buffer.insert(buffer.end(), samples.begin(), samples.end());
        // Rounds down to whole frames: 300 samples waiting and 1000 new make 1300, of which 1024
        // are scored and 276 wait.
        const int whole = int(buffer.size() / frameSamples) * frameSamples;
        std::vector<float> probs = state->run(buffer.data(), whole);
        // Erased even when there is no context and run() returned nothing, so the buffer stays
        // below one frame between calls.
        buffer.erase(buffer.begin(), buffer.begin() + whole);
        return probs;
    });
    co_return co_await job;
}

QCoro::Task<std::vector<float>> VoiceActivity::flush()
{
    QCoro::Task<std::vector<float>> job = m_executor.run([state = m_state] {
        // Fewer than 512 samples can be waiting here, so this gives one probability at most.
        std::vector<float> probs = state->run(state->waiting.data(), int(state->waiting.size()));
        state->waiting.clear();
        return probs;
    });
    co_return co_await job;
}

} // namespace scrivo
