/*
 * Keeps the user's settings in one INI file through QSettings. read() gathers most of them into a
 * single Values snapshot and puts a default in place of entries that are missing or not
 * understood, so callers need no fallback of their own. The dictation shortcut and the terminal
 * classes stay outside that snapshot and have getters of their own. Each setter stores one key and
 * syncs at once, so a change does not wait in memory for a later write.
 */
#include "core/Preferences.h"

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
    // A missing key gives an invalid QVariant, which toBool() turns into false, so a fresh file
    // means incognito is off.
    v.incognitoMode = s.value(Key::incognitoMode).toBool();
    // Tests for the key, not for empty text: an empty string that was stored is returned as it is,
    // and only a missing key gives the default model.
    v.selectedModelId = s.contains(Key::selectedModelId) ? s.value(Key::selectedModelId).toString()
                                                         : WhisperModelInfo::defaultModelId;
    // A missing key reads as an empty string and takes the same road as an unknown one: when
    // fromRawValue() gives nothing, English is used.
    v.selectedLanguage = DictationLanguage::fromRawValue(s.value(Key::selectedLanguage).toString())
                             .value_or(DictationLanguage::english);
    v.hasCompletedOnboarding = s.value(Key::hasCompletedOnboarding).toBool();
    v.selectedModifier = PushToTalkModifier::fromRawValue(s.value(Key::selectedModifier).toString())
                             .value_or(PushToTalkModifier::rightOption);
    // Read as an object: only a stored Bool counts; anything else means true.
    const QString doubleTap = s.value(Key::doubleTapToggleEnabled).toString();
    // Compares text because an INI file gives values back as strings. "false" turns the toggle
    // off; a missing key (empty text), "0" or "true" leaves it on.
    v.doubleTapToggleEnabled = doubleTap == QLatin1String("false") ? false : true;
    // If decode() gives nothing, the settings that Values starts with stay in place.
    if (s.contains(Key::postProcessingSettings))
        if (auto decoded = PostProcessingSettings::decode(s.value(Key::postProcessingSettings).toByteArray()))
            v.postProcessingSettings = *decoded;
    return v;
}

// sync() also takes in what another process wrote to the file meanwhile.
void Preferences::setIncognitoMode(bool value) { m_settings->setValue(Key::incognitoMode, value); m_settings->sync(); }
void Preferences::setSelectedModelId(const QString &value) { m_settings->setValue(Key::selectedModelId, value); m_settings->sync(); }
void Preferences::setSelectedLanguage(DictationLanguage value)
{
    m_settings->setValue(Key::selectedLanguage, value.rawValue());
    m_settings->sync();
}
void Preferences::setHasCompletedOnboarding(bool value)
{
    m_settings->setValue(Key::hasCompletedOnboarding, value);
    m_settings->sync();
}
void Preferences::setSelectedModifier(PushToTalkModifier value)
{
    m_settings->setValue(Key::selectedModifier, value.rawValue());
    m_settings->sync();
}
void Preferences::setDoubleTapToggleEnabled(bool value)
{
    m_settings->setValue(Key::doubleTapToggleEnabled, value);
    m_settings->sync();
}
void Preferences::setPostProcessingSettings(const PostProcessingSettings &value)
{
    // read() passes these bytes to PostProcessingSettings::decode(), so the two formats must
    // change together.
    m_settings->setValue(Key::postProcessingSettings, value.encoded());
    m_settings->sync();
}

QString Preferences::toggleDictationShortcut() const { return m_settings->value(Key::toggleShortcut).toString(); }

void Preferences::setToggleDictationShortcut(const QString &shortcut)
{
    m_settings->setValue(Key::toggleShortcut, shortcut);
    m_settings->sync();
}

// A missing key gives an empty list, and a single stored string gives a list of one.
QStringList Preferences::extraTerminalClasses() const { return m_settings->value(Key::terminalClasses).toStringList(); }

} // namespace scrivo
