#include "audio/AudioInput.h"

#include "base/Error.h"

#include <QCoreApplication>

namespace scrivo {

std::unique_ptr<AudioInputStream> NoAudioInput::open(BufferHandler, FailureHandler)
{
    throw ScrivoError(QStringLiteral("Scrivo.Audio"), -1,
                      QCoreApplication::translate("PulseAudioInput", "No active audio input device available."));
}

} // namespace scrivo
