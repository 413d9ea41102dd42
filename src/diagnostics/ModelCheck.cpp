#include "diagnostics/ModelCheck.h"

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
                tr("this processor lacks %1, which the speech engine needs (AVX, AVX2, FMA, F16C)").arg(*missing),
                tr("Scrivo needs an Intel Haswell, AMD Excavator or newer processor")};
    const std::optional<WhisperModelInfo> info = WhisperModelInfo::info(modelId);
    const QString name = info ? info->displayName : modelId;
    const std::optional<QString> folder = ModelFiles::localModelFolder(modelId, modelsDirectory);
    if (!folder)
        return {DiagnosticResult::Level::fail, check, tr("the selected model \"%1\" is not a model name").arg(modelId),
                tr("choose a model in Settings > Models")};
    const std::optional<QString> file = ModelFiles::modelFileIn(*folder, modelId);
    if (!file) {
        const QString size = info ? info->sizeLabel : QString();
        return {DiagnosticResult::Level::warn, check, tr("%1 is not downloaded yet (%2)").arg(name, *folder),
                tr("Scrivo downloads it (%1) at the first dictation, or now from Settings > Models").arg(size)};
    }
    const std::optional<ModelFiles::RemoteFile> published = ModelFiles::remoteFile(modelId);
    const qint64 bytes = QFileInfo(*file).size();
    std::optional<QString> problem = ggmlModelProblem(*file);
    if (!problem && published && published->sizeBytes > 0 && QFileInfo(*file).fileName() == published->fileName
        && bytes != published->sizeBytes)
        problem = tr("it has %1 bytes instead of %2").arg(bytes).arg(published->sizeBytes);
    if (problem)
        return {DiagnosticResult::Level::fail, check, tr("%1 is damaged: %2 (%3)").arg(name, *problem, *file),
                tr("delete that file; Scrivo downloads the model again at the next dictation")};
    return {DiagnosticResult::Level::ok, check, tr("%1, %2 MB, intact; the processor supports the engine").arg(name).arg(bytes / 1000000),
            QString()};
}

} // namespace scrivo
