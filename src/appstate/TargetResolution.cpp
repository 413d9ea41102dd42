/*
 * Lays an application's profile over a copy of the general cleanup settings, which stay untouched
 * themselves.
 */
#include "appstate/TargetResolution.h"

#include "base/Logging.h"

#include <QUuid>

#include <algorithm>

namespace scrivo {

std::optional<TargetSettings> resolveTarget(const AppProfiles &profiles, const PostProcessingSettings &general,
                                            const QString &appId)
{
    const AppProfile *profile = profiles.forApplication(appId);
    if (!profile)
        return std::nullopt;
    TargetSettings target;
    target.language = profile->language;
    target.paste.key = profile->pasteKey;
    target.paste.after = profile->after;
    // The cleanup stays unset for "default" and for an unknown preset, so the general settings
    // apply there.
    if (profile->cleanup == QLatin1String("off")) {
        PostProcessingSettings off = general;
        off.isEnabled = false;
        target.cleanup = off;
    } else if (profile->cleanup != QLatin1String("default")) {
        PostProcessingSettings with = general;
        const QUuid id = QUuid::fromString(profile->cleanup);
        const auto preset = std::find_if(with.presets.cbegin(), with.presets.cend(), [&](const PromptPreset &p) {
            // Text that is no UUID parses to a null id, which must not match a preset by id. It
            // can still match by name in any letter case: "formal" finds "Formal".
            return (!id.isNull() && p.id == id) || p.name.compare(profile->cleanup, Qt::CaseInsensitive) == 0;
        });
        if (preset != with.presets.cend()) {
            // Naming a preset turns cleanup on for this application even when it is off in
            // general.
            with.isEnabled = true;
            with.selectedPresetId = preset->id;
            target.cleanup = with;
        } else {
            qCWarning(lcApp).noquote() << "Application settings:" << profile->appId
                                       << "names a cleanup preset that does not exist; the general cleanup setting is used";
        }
    }
    return target;
}

} // namespace scrivo
