/*
 * Prepares the loading of a local model and carries out its release, so that the slow part of
 * freeing runs on the worker and not on the caller's thread.
 */
#include "speech/LoadedModel.h"

#include "base/Error.h"
#include "speech/CpuBackend.h"
#include "speech/ModelFiles.h"

#include <QCoreApplication>

#include <malloc.h>

namespace scrivo {

QCoro::Task<void> freeModelOn(SerialExecutor &worker, std::shared_ptr<void> model)
{
    if (!model)
        co_return;
    QCoro::Task<void> freeing = worker.run([model = std::move(model)]() mutable {
        // The job owns the handle, so our reference ends here. glibc may keep freed pages for
        // itself; the trim gives back what it can.
        model.reset();
        malloc_trim(0);
    });
    co_await freeing;
}

QString modelFileToLoad(const QString &folder, const QString &modelId)
{
    CpuBackend::ensureLoaded();
    const std::optional<QString> file = ModelFiles::modelFileIn(folder, modelId);
    if (!file)
        throw ScrivoError(ErrorKind::modelUnusable,
                          QCoreApplication::translate("WhisperEngine", "There is no model file for \"%1\" in %2.").arg(modelId, folder));
    return *file;
}

} // namespace scrivo
