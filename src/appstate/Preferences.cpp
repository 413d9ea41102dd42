#include "appstate/Preferences.h"

#include "speech/WhisperModelInfo.h"

#include <QStandardPaths>

namespace scrivo {

namespace Key {
const QString incognitoMode = QStringLiteral("scrivo.incognitoMode");
const QString selectedModelId = QStringLiteral("scrivo.selectedModelId");
const QString selectedLanguage = QStringLiteral("scrivo.selectedLanguage");
const QString hasCompletedOnboarding = QStringLiteral("scrivo.hasCompletedOnboarding");
const QString selectedModifier = QStringLiteral("scrivo.selectedModifier");
const QString doubleTapToggleEnabled = QStringLiteral("scrivo.doubleTapToggleEnabled");
const QString postProcessingSettings = QStringLiteral("scrivo.postProcessingSettings");
const QString terminalClasses = QStringLiteral("scrivo.terminalWindowClasses");
const QString toggleShortcut = QStringLiteral("scrivo.toggleDictationShortcut");
} // namespace Key

QString Preferences::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/scrivo/preferences.ini");
}

Preferences::Preferences(const QString &path) : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

Preferences::Values Preferences::read() const
{
    QSettings &s = *m_settings;
    Values v;
    v.incognitoMode = s.value(Key::incognitoMode).toBool();
    v.selectedModelId = s.contains(Key::selectedModelId) ? s.value(Key::selectedModelId).toString()
                                                         : WhisperModelInfo::defaultModelId;
    v.selectedLanguage = DictationLanguage::fromRawValue(s.value(Key::selectedLanguage).toString())
                             .value_or(DictationLanguage::english);
    v.hasCompletedOnboarding = s.value(Key::hasCompletedOnboarding).toBool();
    v.selectedModifier = PushToTalkModifier::fromRawValue(s.value(Key::selectedModifier).toString())
                             .value_or(PushToTalkModifier::rightOption);
    // Read as an object: only a stored Bool counts; anything else means true.
    const QString doubleTap = s.value(Key::doubleTapToggleEnabled).toString();
    v.doubleTapToggleEnabled = doubleTap == QLatin1String("false") ? false : true;
    if (s.contains(Key::postProcessingSettings))
        if (auto decoded = PostProcessingSettings::decode(s.value(Key::postProcessingSettings).toByteArray()))
            v.postProcessingSettings = *decoded;
    return v;
}

void Preferences::write(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

void Preferences::setIncognitoMode(bool value) { write(Key::incognitoMode, value); }
void Preferences::setSelectedModelId(const QString &value) { write(Key::selectedModelId, value); }
void Preferences::setSelectedLanguage(DictationLanguage value) { write(Key::selectedLanguage, value.rawValue()); }
void Preferences::setHasCompletedOnboarding(bool value) { write(Key::hasCompletedOnboarding, value); }
void Preferences::setSelectedModifier(PushToTalkModifier value) { write(Key::selectedModifier, value.rawValue()); }
void Preferences::setDoubleTapToggleEnabled(bool value) { write(Key::doubleTapToggleEnabled, value); }
void Preferences::setPostProcessingSettings(const PostProcessingSettings &value)
{
    write(Key::postProcessingSettings, value.encoded());
}

QString Preferences::toggleDictationShortcut() const { return m_settings->value(Key::toggleShortcut).toString(); }

void Preferences::setToggleDictationShortcut(const QString &shortcut) { write(Key::toggleShortcut, shortcut); }

QStringList Preferences::extraTerminalClasses() const { return m_settings->value(Key::terminalClasses).toStringList(); }

} // namespace scrivo
