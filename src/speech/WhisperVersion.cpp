#include "speech/WhisperVersion.h"

#include "base/Error.h"
#include "speech/CpuBackend.h"

#include <whisper.h>

namespace scrivo {

QString whisperSystemInfo()
{
    try {
        CpuBackend::ensureLoaded(); // the CPU features come with the module
    } catch (const ScrivoError &) {
    }
    return QString::fromUtf8(whisper_print_system_info());
}

} // namespace scrivo
