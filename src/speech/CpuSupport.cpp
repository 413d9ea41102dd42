/*
 * Names SSE4.2 when an x86 processor lacks it; builds for other architectures report nothing.
 */
#include "speech/CpuSupport.h"

namespace scrivo {

std::optional<QString> missingCpuFeatures()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("sse4.2"))
        return QStringLiteral("SSE4.2");
#endif
    return std::nullopt;
}

} // namespace scrivo
