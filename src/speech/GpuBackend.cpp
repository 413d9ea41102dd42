/*
 * Finds out once per process whether a real GPU can compute, and remembers the answer or the
 * reason there is none. offer() looks for the module in the CPU modules' folder, loads the CPU
 * backend first, then the GPU module, and takes the first GPU among its devices. The result stays
 * in a static that later calls copy; device() runs the same search and drops the reason.
 */
#include "speech/GpuBackend.h"

#include "base/Error.h"
#include "base/Logging.h"
#include "speech/CpuBackend.h"

#include <ggml-backend.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <mutex>

namespace scrivo::GpuBackend {

std::optional<QString> modulePath(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("libggml-vulkan.so"));
    return QFile::exists(path) ? std::optional(path) : std::nullopt;
}

GpuOffer offer()
{
    static std::once_flag once;
    static GpuOffer found;
    // Threads that arrive during the search wait here for its end. A return from the lambda
    // settles the flag, failures included, so a loader or driver installed later shows only after
    // a restart.
    std::call_once(once, [] {
        const auto none = [](const char *why) { return GpuOffer{std::nullopt, QCoreApplication::translate("GpuBackend", why)}; };
        const std::optional<QString> path = modulePath(CpuBackend::moduleFolder());
        if (!path) {
            found = none(QT_TRANSLATE_NOOP("GpuBackend", "This copy of Scrivo was built without GPU support."));
            return;
        }
        try {
            CpuBackend::ensureLoaded(); // the CPU stays the first device whisper.cpp knows
        } catch (const ScrivoError &error) {
            found = GpuOffer{std::nullopt, error.description()};
            return;
        }
        // Without the Vulkan loader (libvulkan.so.1) the module does not load.
        ggml_backend_reg_t reg = ggml_backend_load(QFile::encodeName(*path).constData());
        if (!reg) {
            qCInfo(lcSpeech) << "the GPU module does not load here (no Vulkan loader?)";
            found = none(QT_TRANSLATE_NOOP("GpuBackend", "The Vulkan loader (libvulkan1) is not installed."));
            return;
        }
        for (std::size_t i = 0; i < ggml_backend_reg_dev_count(reg); ++i) {
            ggml_backend_dev_t dev = ggml_backend_reg_dev_get(reg, i);
            // The enum keyword is needed because ggml gives a function the same name.
            const enum ggml_backend_dev_type type = ggml_backend_dev_type(dev);
            if (type == GGML_BACKEND_DEVICE_TYPE_GPU || type == GGML_BACKEND_DEVICE_TYPE_IGPU) {
                found.device = QString::fromUtf8(ggml_backend_dev_description(dev));
                break;
            }
        }
        if (!found.device)
            found = none(QT_TRANSLATE_NOOP("GpuBackend", "No graphics card with a Vulkan driver was found."));
        qCInfo(lcSpeech) << "GPU:" << (found.device ? *found.device : QStringLiteral("none"));
    });
    return found;
}

std::optional<QString> device() { return offer().device; }

} // namespace scrivo::GpuBackend
