#pragma once

#include "appstate/AppProfiles.h"
#include "appstate/Setting.h"
#include "cleanup/PostProcessingSettings.h"
#include "hotkeys/PushToTalkModifier.h"
#include "speech/DictationLanguage.h"
#include "speech/RemoteTranscriptionEngine.h"

namespace scrivo {

// The user's settings, each stored under "scrivo." + its name.
struct AppSettings {
    explicit AppSettings(Preferences &store);

    Setting<bool> incognitoMode;
    Setting<QString> selectedModelId;
    Setting<DictationLanguage> selectedLanguage;
    Setting<bool> hasCompletedOnboarding;
    Setting<PushToTalkModifier> selectedModifier;
    Setting<bool> doubleTapToggleEnabled;
    Setting<PostProcessingSettings> postProcessingSettings;
    // The toggle shortcut as text ("Ctrl+Alt+D"); empty when none is assigned.
    Setting<QString> toggleDictationShortcut;
    // Minutes before an idle model is unloaded; 0 never.
    Setting<int> idleUnloadMinutes;
    // The sound server's name of the chosen microphone; empty for the system default.
    Setting<QString> microphone;
    // Where dictations are transcribed, and the server when it is "remote"
    // (its key lives in the secret store).
    Setting<TranscriptionPlace> transcriptionEngine;
    Setting<QString> remoteTranscriptionURL;
    Setting<QString> remoteTranscriptionModel;
    // How each application is dictated into.
    Setting<AppProfiles> appProfiles;
    // Where the text before the caret cannot be read: a space after each dictation.
    Setting<bool> spaceAfterDictation;
    // Whisper models compute on the GPU where there is one.
    Setting<bool> useGpu;
    // Other programs' players pause while the user dictates.
    Setting<bool> pauseMediaWhileDictating;
    // A sound from the desktop's theme when recording starts and when it ends.
    Setting<bool> playSounds;
};

} // namespace scrivo
