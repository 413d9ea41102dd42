#include "diagnostics/ModelCheck.h"

#include "base/Error.h"
#include "speech/CpuBackend.h"
#include "speech/CpuSupport.h"
#include "speech/ModelFileCheck.h"
#include "speech/ModelFiles.h"
#include "speech/WhisperModelInfo.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace scrivo {

namespace {
QString tr(const char *text) { return QCoreApplication::translate("Doctor", text); }
} // namespace

DiagnosticResult checkModel(const QString &modelId, const QString &modelsDirectory)
{
    const QString check = tr("speech model");
    if (const std::optional<QString> missing = missingCpuFeatures())
        return {DiagnosticResult::Level::fail, check,
                tr("this processor lacks %1, which the speech engine needs").arg(*missing),
                tr("Scrivo needs an Intel Nehalem, AMD Bulldozer or newer processor")};
    // Which of the engine's CPU modules this processor runs (loading it is cheap).
    QString cpu;
    try {
        cpu = CpuBackend::description();
        CpuBackend::ensureLoaded();
    } catch (const ScrivoError &error) {
        return {DiagnosticResult::Level::fail, check, error.description(), tr("reinstall Scrivo")};
    }
    const std::optional<WhisperModelInfo> info = WhisperModelInfo::info(modelId);
    const QString name = info ? info->displayName : modelId;
    const std::optional<QString> folder = ModelFiles::localModelFolder(modelId, modelsDirectory);
    if (!folder)
        return {DiagnosticResult::Level::fail, check, tr("the selected model \"%1\" is not a model name").arg(modelId),
                tr("choose a model in Settings > Models")};
    const std::optional<QString> file = ModelFiles::modelFileIn(*folder, modelId);
    if (!file) {
        const QString size = info ? info->sizeLabel : QString();
        return {DiagnosticResult::Level::warn, check, tr("%1 is not downloaded yet (%2); the engine runs on the %3").arg(name, *folder, cpu),
                tr("Scrivo downloads it (%1) at the first dictation, or now from Settings > Models").arg(size)};
    }
    const std::optional<ModelFiles::RemoteFile> published = ModelFiles::remoteFile(modelId);
    const qint64 bytes = QFileInfo(*file).size();
    const bool parakeet = info && info->engine == SpeechEngineKind::parakeet;
    std::optional<QString> problem = parakeet ? parakeetModelProblem(*file) : ggmlModelProblem(*file);
    // Published sizes are rounded to MiB (and estimated where no digest is
    // published): only a file far smaller is taken as cut short.
    if (!problem && published && published->sizeBytes > 0 && QFileInfo(*file).fileName() == published->fileName
        && bytes < published->sizeBytes * 9 / 10)
        problem = tr("it has %1 bytes instead of about %2").arg(bytes).arg(published->sizeBytes);
    if (problem)
        return {DiagnosticResult::Level::fail, check, tr("%1 is damaged: %2 (%3)").arg(name, *problem, *file),
                tr("delete that file; Scrivo downloads the model again at the next dictation")};
    return {DiagnosticResult::Level::ok, check, tr("%1, %2 MB, intact; the engine runs on the %3").arg(name).arg(bytes / 1000000).arg(cpu),
            QString()};
}

} // namespace scrivo
