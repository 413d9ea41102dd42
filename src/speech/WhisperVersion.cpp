#include "speech/WhisperVersion.h"

#include <whisper.h>

namespace scrivo {

QString whisperSystemInfo() { return QString::fromUtf8(whisper_print_system_info()); }

} // namespace scrivo
