#include "speech/GpuBackend.h"

#include "base/Error.h"
#include "base/Logging.h"
#include "speech/CpuBackend.h"

#include <ggml-backend.h>

#include <QDir>
#include <QFile>

#include <mutex>

namespace scrivo::GpuBackend {

std::optional<QString> modulePath(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("libggml-vulkan.so"));
    return QFile::exists(path) ? std::optional(path) : std::nullopt;
}

std::optional<QString> device()
{
    static std::once_flag once;
    static std::optional<QString> found;
    std::call_once(once, [] {
        const std::optional<QString> path = modulePath(CpuBackend::moduleFolder());
        if (!path)
            return;
        try {
            CpuBackend::ensureLoaded(); // the CPU stays the first device whisper.cpp knows
        } catch (const ScrivoError &) {
            return;
        }
        // Without the Vulkan loader (libvulkan.so.1) the module does not load.
        ggml_backend_reg_t reg = ggml_backend_load(QFile::encodeName(*path).constData());
        if (!reg) {
            qCInfo(lcSpeech) << "the GPU module does not load here (no Vulkan loader?)";
            return;
        }
        for (std::size_t i = 0; i < ggml_backend_reg_dev_count(reg); ++i) {
            ggml_backend_dev_t dev = ggml_backend_reg_dev_get(reg, i);
            const enum ggml_backend_dev_type type = ggml_backend_dev_type(dev);
            if (type == GGML_BACKEND_DEVICE_TYPE_GPU || type == GGML_BACKEND_DEVICE_TYPE_IGPU) {
                found = QString::fromUtf8(ggml_backend_dev_description(dev));
                break;
            }
        }
        qCInfo(lcSpeech) << "GPU:" << (found ? *found : QStringLiteral("none"));
    });
    return found;
}

} // namespace scrivo::GpuBackend
