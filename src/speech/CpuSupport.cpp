#include "speech/CpuSupport.h"

#include <QStringList>

namespace scrivo {

std::optional<QString> missingCpuFeatures()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    QStringList missing;
    if (!__builtin_cpu_supports("avx"))
        missing << QStringLiteral("AVX");
    if (!__builtin_cpu_supports("avx2"))
        missing << QStringLiteral("AVX2");
    if (!__builtin_cpu_supports("fma"))
        missing << QStringLiteral("FMA");
    if (!__builtin_cpu_supports("f16c"))
        missing << QStringLiteral("F16C");
    if (!missing.isEmpty())
        return missing.join(QStringLiteral(", "));
#endif
    return std::nullopt;
}

} // namespace scrivo
