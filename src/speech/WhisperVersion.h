#pragma once

#include <QString>

namespace scrivo {

// Version and CPU features of the linked whisper.cpp, for the About text and diagnostics.
QString whisperSystemInfo();

} // namespace scrivo
