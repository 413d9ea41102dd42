#pragma once

#include "appstate/AppProfiles.h"
#include "cleanup/PostProcessingSettings.h"
#include "dictation/DictationPipeline.h"

#include <optional>

namespace scrivo {

// The settings for dictating into `appId`: its profile over the general
// cleanup settings; none when it has no profile. A profile's cleanup is
// "off", "default" or a preset by its id (or, in a hand-written file, its
// name); a preset that does not exist leaves the general cleanup.
std::optional<TargetSettings> resolveTarget(const AppProfiles &profiles, const PostProcessingSettings &general,
                                            const QString &appId);

} // namespace scrivo
