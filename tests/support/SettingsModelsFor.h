#pragma once

#include "appstate/AppState.h"
#include "ui/SettingsView.h"

namespace scrivo::test {

// The models a settings window shows, taken from `state` as the application does.
inline SettingsModels settingsModelsFor(AppState &state)
{
    SoftwareUpdaterManager &updater = state.softwareUpdater();
    return {state.modelManager(), state.history(), state.keychain(), state.computerCheck(), state.vocabulary(),
            updater.isConfigured() ? &updater : nullptr};
}

} // namespace scrivo::test
