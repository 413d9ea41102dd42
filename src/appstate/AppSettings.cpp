/*
 * Binds each setting to its key in the store, with one function that decodes what is stored and
 * one that encodes a new value. The decoders carry the defaults: they receive an empty optional
 * when nothing is stored and must still return a usable value. Switches come in two sorts, off by
 * default through plainBool() and on by default through a comparison with the text "false". The
 * keys and encoded forms are what existing users have stored, so changing one loses their choice.
 */
#include "appstate/AppSettings.h"

#include "speech/WhisperModelInfo.h"

namespace scrivo {

namespace {

using Stored = std::optional<QVariant>;

// A plain Bool lookup: false when missing.
Setting<bool>::Decode plainBool()
{
    // Goes by QVariant's own conversion, so a stored 0 is false here, while the switches that are
    // on by default see the text "0" and stay on.
    return [](const Stored &v) { return v && v->toBool(); };
}

// Shared by both sorts of switches. False is returned as a value, not as an empty optional: a
// switch that is on by default can be told to be off only by a stored false, which its decoder
// sees as "false".
Setting<bool>::Encode boolValue()
{
    return [](const bool &b) { return std::optional<QVariant>(b); };
}

} // namespace

// Each initializer gives the store, the key, the decoder and the encoder, in that order. The
// decoders capture nothing and depend only on the stored value and, for model and language, on the
// desktop's locale.
AppSettings::AppSettings(Preferences &store)
    : incognitoMode(store, QStringLiteral("scrivo.incognitoMode"), plainBool(), boolValue()),
      selectedModelId(
          store, QStringLiteral("scrivo.selectedModelId"),
          // A new user's model speaks the desktop's language.
          [](const Stored &v) {
              // A stored id is returned unchecked, even one the model list does not know; AppState
              // then shows the id itself as the name.
              if (v)
                  return v->toString();
              // Goes by the locale, not by selectedLanguage: the two settings are decoded
              // independently, and both start from the same locale when nothing is stored.
              return DictationLanguage::forLocale(QLocale()).requiresMultilingualModel()
                         ? WhisperModelInfo::recommendedMultilingualModelId
                         : WhisperModelInfo::defaultModelId;
          },
          [](const QString &s) { return std::optional<QVariant>(s); }),
      selectedLanguage(
          store, QStringLiteral("scrivo.selectedLanguage"),
          [](const Stored &v) {
              // A code that fromRawValue() does not accept falls back to the desktop's language
              // instead of failing.
              return DictationLanguage::fromRawValue(v ? v->toString() : QString())
                  .value_or(DictationLanguage::forLocale(QLocale()));
          },
          [](const DictationLanguage &l) { return std::optional<QVariant>(l.rawValue()); }),
      hasCompletedOnboarding(store, QStringLiteral("scrivo.hasCompletedOnboarding"), plainBool(), boolValue()),
      selectedModifier(
          store, QStringLiteral("scrivo.selectedModifier"),
          [](const Stored &v) {
              // An unknown key name becomes rightOption. A known key that cannot be used on this
              // system passes here and is replaced by AppState's constructor.
              return PushToTalkModifier::fromRawValue(v ? v->toString() : QString()).value_or(PushToTalkModifier::rightOption);
          },
          [](const PushToTalkModifier &m) { return std::optional<QVariant>(m.rawValue()); }),
      // Read as an object: only a stored Bool false counts; anything else means true.
      doubleTapToggleEnabled(
          store, QStringLiteral("scrivo.doubleTapToggleEnabled"),
          [](const Stored &v) { return !(v && v->toString() == QLatin1String("false")); }, boolValue()),
      postProcessingSettings(
          store, QStringLiteral("scrivo.postProcessingSettings"),
          [](const Stored &v) {
              // Stored bytes that cannot be decoded count as nothing stored: the default cleanup
              // settings apply as a whole.
              if (v)
                  if (auto decoded = PostProcessingSettings::decode(v->toByteArray()))
                      return *decoded;
              return PostProcessingSettings();
          },
          [](const PostProcessingSettings &s) { return std::optional<QVariant>(s.encoded()); }),
      toggleDictationShortcut(
          store, QStringLiteral("scrivo.toggleDictationShortcut"),
          [](const Stored &v) { return v ? v->toString() : QString(); },
          [](const QString &s) { return std::optional<QVariant>(s); }),
      idleUnloadMinutes(
          store, QStringLiteral("scrivo.idleUnloadMinutes"),
          [](const Stored &v) {
              // Stays false when nothing is stored or the value is no number.
              bool ok = false;
              const int minutes = v ? v->toInt(&ok) : 15;
              // Zero is valid and means never, so only negative numbers are refused: 45 gives 45,
              // 0 gives 0, -5 and "abc" give 15.
              return ok && minutes >= 0 ? minutes : 15;
          },
          [](const int &minutes) { return std::optional<QVariant>(minutes); }),
      microphone(
          store, QStringLiteral("scrivo.microphone"), [](const Stored &v) { return v ? v->toString() : QString(); },
          [](const QString &s) { return std::optional<QVariant>(s); }),
      transcriptionEngine(
          store, QStringLiteral("scrivo.transcriptionEngine"),
          [](const Stored &v) { return transcriptionPlaceFromRawValue(v ? v->toString() : QString()); },
          [](const TranscriptionPlace &p) { return std::optional<QVariant>(rawValue(p)); }),
      remoteTranscriptionURL(
          store, QStringLiteral("scrivo.remoteTranscriptionURL"), [](const Stored &v) { return v ? v->toString() : QString(); },
          [](const QString &s) { return std::optional<QVariant>(s); }),
      remoteTranscriptionModel(
          store, QStringLiteral("scrivo.remoteTranscriptionModel"),
          [](const Stored &v) { return v ? v->toString() : QStringLiteral("whisper-1"); },
          [](const QString &s) { return std::optional<QVariant>(s); }),
      appProfiles(
          store, QStringLiteral("scrivo.appProfiles"),
          [](const Stored &v) { return v ? AppProfiles::decode(v->toByteArray()) : AppProfiles(); },
          [](const AppProfiles &p) { return std::optional<QVariant>(p.encoded()); }),
      // Read as an object: only a stored Bool false counts; anything else means true.
      spaceAfterDictation(
          store, QStringLiteral("scrivo.spaceAfterDictation"),
          [](const Stored &v) { return !(v && v->toString() == QLatin1String("false")); }, boolValue()),
      useGpu(store, QStringLiteral("scrivo.useGpu"),
             [](const Stored &v) { return !(v && v->toString() == QLatin1String("false")); }, boolValue()),
      pauseMediaWhileDictating(store, QStringLiteral("scrivo.pauseMediaWhileDictating"),
                               [](const Stored &v) { return !(v && v->toString() == QLatin1String("false")); }, boolValue()),
      playSounds(store, QStringLiteral("scrivo.playSounds"), plainBool(), boolValue())
{
}

} // namespace scrivo
