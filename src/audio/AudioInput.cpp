/*
 * Refuses to open a stream and throws a translated error that tells the caller why nothing can be
 * recorded.
 */
#include "audio/AudioInput.h"

#include "base/Error.h"

#include <QCoreApplication>

namespace scrivo {

std::unique_ptr<AudioInputStream> NoAudioInput::open(BufferHandler, FailureHandler)
{
    throw ScrivoError(ErrorKind::noAudioInput,
                      QCoreApplication::translate("PulseAudioInput", "No active audio input device available."));
}

} // namespace scrivo
