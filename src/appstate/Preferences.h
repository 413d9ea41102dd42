#pragma once

#include "cleanup/PostProcessingSettings.h"
#include "hotkeys/PushToTalkModifier.h"
#include "speech/DictationLanguage.h"

#include <QSettings>
#include <QString>

#include <memory>

namespace scrivo {

// The user's preference store: QSettings INI at
// $XDG_CONFIG_HOME/scrivo/preferences.ini. Each setter writes at once, also
// when the value is unchanged.
class Preferences {
public:
    static QString defaultPath();
    explicit Preferences(const QString &path = defaultPath());

    struct Values {
        bool incognitoMode = false;
        QString selectedModelId;
        DictationLanguage selectedLanguage = DictationLanguage::english;
        bool hasCompletedOnboarding = false;
        PushToTalkModifier selectedModifier = PushToTalkModifier::rightOption;
        bool doubleTapToggleEnabled = true;
        PostProcessingSettings postProcessingSettings;
    };
    Values read() const;

    void setIncognitoMode(bool value);
    void setSelectedModelId(const QString &value);
    void setSelectedLanguage(DictationLanguage value);
    void setHasCompletedOnboarding(bool value);
    void setSelectedModifier(PushToTalkModifier value);
    void setDoubleTapToggleEnabled(bool value);
    void setPostProcessingSettings(const PostProcessingSettings &value);
    // Extra terminal window classes that paste with Control+Shift+V.
    QStringList extraTerminalClasses() const;
    // The toggle shortcut as text ("Ctrl+Alt+D"); empty when none is assigned.
    QString toggleDictationShortcut() const;
    void setToggleDictationShortcut(const QString &shortcut);

    QSettings &settings() { return *m_settings; }

private:
    void write(const QString &key, const QVariant &value);
    std::unique_ptr<QSettings> m_settings;
};

} // namespace scrivo
