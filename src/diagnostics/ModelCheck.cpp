/*
 * Finds out whether the selected speech model can run on this computer and on which device. The
 * tests go from the general to the particular: processor features, engine module, model name,
 * model file, then the header and size of that file. Each failed step returns at once, so the
 * later ones can rely on what came before. A known model that is merely absent is a warning, while
 * a damaged file or an unknown model without a file is a fail.
 */
#include "diagnostics/ModelCheck.h"

#include "base/Error.h"
#include "speech/CpuBackend.h"
#include "speech/CpuSupport.h"
#include "speech/ModelFileCheck.h"
#include "speech/ModelFiles.h"
#include "speech/WhisperModelInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace scrivo {

DiagnosticResult checkModel(const QString &modelId, const QString &modelsDirectory, bool useGpu,
                            const std::function<std::optional<QString>()> &gpu)
{
    const QString check = QCoreApplication::translate("Doctor", "speech model");
    // Must come before the engine's CPU module is loaded below, so that a processor that is too
    // old gets this message instead of a loading error.
    if (const std::optional<QString> missing = missingCpuFeatures())
        return {DiagnosticResult::Level::fail, check,
                QCoreApplication::translate("Doctor", "this processor lacks %1, which the speech engine needs").arg(*missing),
                QCoreApplication::translate("Doctor", "Scrivo needs an Intel Nehalem, AMD Bulldozer or newer processor")};
    // Which of the engine's CPU modules this processor runs (loading it is cheap).
    QString runsOn; // "CPU (haswell)" or "GPU (…)"
    try {
        // Both calls sit in the try block, so a ScrivoError from either becomes a finding. The
        // text stays the answer unless a GPU is named below.
        runsOn = CpuBackend::description();
        CpuBackend::ensureLoaded();
    } catch (const ScrivoError &error) {
        return {DiagnosticResult::Level::fail, check, error.description(), QCoreApplication::translate("Doctor", "reinstall Scrivo")};
    }
    // A model outside the catalogue has no info. It is then shown by its id and can still pass if
    // its file is found.
    const std::optional<WhisperModelInfo> info = WhisperModelInfo::info(modelId);
    const QString name = info ? info->displayName : modelId;
    // False for an unknown model too, which is therefore treated like a Whisper model: the GPU is
    // asked for and the ggml header is tested.
    const bool parakeet = info && info->engine == SpeechEngineKind::parakeet;
    // gpu() is called only if its answer can matter. When it names no device, runsOn keeps the CPU
    // text.
    if (useGpu && !parakeet)
        if (const std::optional<QString> device = gpu())
            runsOn = QCoreApplication::translate("Doctor", "GPU (%1)").arg(*device);
    const std::optional<QString> folder = ModelFiles::localModelFolder(modelId, modelsDirectory);
    if (!folder)
        return {DiagnosticResult::Level::fail, check, QCoreApplication::translate("Doctor", "the selected model \"%1\" is not a model name").arg(modelId),
                QCoreApplication::translate("Doctor", "choose a model in Settings → Models")};
    const std::optional<QString> file = ModelFiles::modelFileIn(*folder, modelId);
    if (!file) {
        // Nothing to download for a name the catalogue does not have (edited by hand, or from another version).
        if (!info)
            return {DiagnosticResult::Level::fail, check,
                    QCoreApplication::translate("Doctor", "the selected model \"%1\" is not a model Scrivo knows, and no model file is in %2")
                        .arg(modelId, *folder),
                    QCoreApplication::translate("Doctor", "choose a model in Settings → Models")};
        // No usable file was found, but a damaged one may be lying in the folder. That needs
        // deleting first, so it is told apart from a model that was never downloaded.
        if (const std::optional<QString> damage = ModelFiles::damagedFileProblem(modelId, *folder))
            return {DiagnosticResult::Level::fail, check,
                    QCoreApplication::translate("Doctor", "%1 is damaged: %2 (%3)")
                        .arg(name, *damage, QDir(*folder).filePath(ModelFiles::remoteFile(modelId)->fileName)),
                    QCoreApplication::translate("Doctor", "delete that file and download the model again in Settings → Models")};
        // info is set here, since a model without it has returned above.
        return {DiagnosticResult::Level::warn, check, QCoreApplication::translate("Doctor", "%1 is not downloaded yet (%2); the engine runs on the %3").arg(name, *folder, runsOn),
                QCoreApplication::translate("Doctor", "download it (%1) in Settings → Models").arg(info->sizeLabel)};
    }
    const std::optional<ModelFiles::RemoteFile> published = ModelFiles::remoteFile(modelId);
    const qint64 bytes = QFileInfo(*file).size();
    // A header problem found here skips the size test below. That test applies only when the file
    // bears the published name: with 1,000,000,000 bytes published, 899,999,999 is too short and
    // 900,000,000 passes.
    std::optional<QString> problem = parakeet ? parakeetModelProblem(*file) : ggmlModelProblem(*file);
    // Published sizes are rounded to MiB (and estimated where no digest is
    // published): only a file far smaller is taken as cut short.
    if (!problem && published && published->sizeBytes > 0 && QFileInfo(*file).fileName() == published->fileName
        && bytes < published->sizeBytes * 9 / 10)
        problem = QCoreApplication::translate("Doctor", "it has %1 bytes instead of about %2").arg(bytes).arg(published->sizeBytes);
    if (problem)
        return {DiagnosticResult::Level::fail, check, QCoreApplication::translate("Doctor", "%1 is damaged: %2 (%3)").arg(name, *problem, *file),
                QCoreApplication::translate("Doctor", "delete that file and download the model again in Settings → Models")};
    // Whole decimal megabytes, rounded down: 147,900,000 bytes are shown as 147 MB.
    return {DiagnosticResult::Level::ok, check, QCoreApplication::translate("Doctor", "%1, %2 MB, intact; the engine runs on the %3").arg(name).arg(bytes / 1000000).arg(runsOn),
            QString()};
}

} // namespace scrivo
