/*
 * Supplies the translated reason why the silent fallback for feedback sounds plays nothing.
 */
#include "audio/FeedbackSounds.h"

#include <QCoreApplication>

namespace scrivo {

std::optional<QString> NoFeedbackSounds::problem()
{
    return QCoreApplication::translate("FeedbackSounds", "this build of Scrivo has no way to play the desktop's sounds");
}

} // namespace scrivo
