/*
 * Holds the provider names, the built-in prompts, the editing of presets and the JSON form of the
 * cleanup settings. encoded() and decode() mirror each other: what one writes, the other requires,
 * with the selected preset as the only optional member. Decoding is all or nothing, since the
 * helpers throw Unreadable at the first missing or mistyped member and decode() turns that into
 * nullopt. Presets are addressed by id throughout, so names may repeat.
 */
#include "cleanup/PostProcessingSettings.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QRegularExpression>

namespace scrivo {

using json = nlohmann::ordered_json;

std::optional<AIProvider> AIProvider::fromRawValue(const QString &rawValue)
{
    // The comparison is exact, so "openai" does not match "openAI" and gives nullopt.
    for (AIProvider provider : allCases())
        if (provider.rawValue() == rawValue)
            return provider;
    return std::nullopt;
}

QString AIProvider::rawValue() const
{
    switch (m_value) {
    // These strings are written into saved settings; changing one makes decode() refuse settings
    // saved with the old spelling.
    case ollama: return QStringLiteral("ollama");
    case openAI: return QStringLiteral("openAI");
    case anthropic: return QStringLiteral("anthropic");
    }
    return {};
}

QString AIProvider::displayName() const
{
    switch (m_value) {
    case ollama: return QCoreApplication::translate("PostProcessingSettings", "Local Ollama");
    case openAI: return QCoreApplication::translate("PostProcessingSettings", "OpenAI-Compatible");
    case anthropic: return QStringLiteral("Anthropic");
    }
    return {};
}

const QString PostProcessingSettings::defaultOllamaBaseURL = QStringLiteral("http://localhost:11434");
const QString PostProcessingSettings::defaultOpenAIBaseURL = QStringLiteral("https://api.openai.com/v1");
const QString PostProcessingSettings::customPresetName = QCoreApplication::translate("PostProcessingSettings", "Custom Preset");
const QString PostProcessingSettings::customPresetPrompt =
    QCoreApplication::translate("PostProcessingSettings", "Clean up grammar and punctuation. Return only the cleaned text.");

const QList<PromptPreset> &PromptPreset::defaults()
{
    // Built once, on the first call, so ids and translated texts stay the same for the rest of the
    // process. The next start creates new ids, so an id is worth keeping only together with its
    // preset.
    static const QList<PromptPreset> presets = {
        {QUuid::createUuid(), QCoreApplication::translate("PostProcessingSettings", "Clean Filler Words"),
         QCoreApplication::translate("PostProcessingSettings", "Remove filler words (um, uh, like, you know), fix punctuation and capitalization, and "
                        "preserve the speaker's exact meaning. Return only the cleaned text.")},
        {QUuid::createUuid(), QCoreApplication::translate("PostProcessingSettings", "Email Polish"),
         QCoreApplication::translate("PostProcessingSettings", "Rewrite this dictated draft into a clear, concise, polite email while preserving all facts "
                        "and action items. Return only the email text.")},
        {QUuid::createUuid(), QCoreApplication::translate("PostProcessingSettings", "Code Prompt"),
         QCoreApplication::translate("PostProcessingSettings", "Format this voice note into a crisp, structured engineering prompt for an AI coding "
                        "assistant. Return only the formatted prompt.")},
    };
    return presets;
}

// With presets A and B and B selected, this returns B. With no selection, or an id that matches
// neither, it returns A. Callers get a copy, so changing it does not alter the list.
std::optional<PromptPreset> PostProcessingSettings::activePreset() const
{
    if (presets.isEmpty())
        return std::nullopt;
    if (selectedPresetId)
        for (const auto &preset : presets)
            if (preset.id == *selectedPresetId)
                return preset;
    return presets.first();
}

void PostProcessingSettings::addPreset()
{
    PromptPreset preset{QUuid::createUuid(), customPresetName, customPresetPrompt};
    presets.append(preset);
    // The new preset becomes the active one at once.
    selectedPresetId = preset.id;
}

// The selection is left as it is: when the selected preset goes, activePreset() no longer finds
// the id and falls back to the first one left.
void PostProcessingSettings::removePreset(const QUuid &id)
{
    presets.removeIf([&](const PromptPreset &preset) { return preset.id == id; });
}

void PostProcessingSettings::renamePreset(const QUuid &id, const QString &name)
{
    // An unknown id changes nothing.
    for (auto &preset : presets)
        if (preset.id == id)
            preset.name = name;
}

void PostProcessingSettings::setPresetPrompt(const QUuid &id, const QString &systemPrompt)
{
    for (auto &preset : presets)
        if (preset.id == id)
            preset.systemPrompt = systemPrompt;
}

namespace {

// Gives the 36-character form with hyphens, in upper case and without braces, which parseUuid()
// accepts.
std::string uuidText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper().toStdString(); }

// The pattern is stricter than QUuid::fromString(), which also takes braces and reports bad text
// as a null id instead of a failure. The \z anchor refuses a trailing line break, which $ would
// let through.
std::optional<QUuid> parseUuid(const std::string &text)
{
    static const QRegularExpression canonical(QStringLiteral(
        "\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    const QString qtext = QString::fromStdString(text);
    if (!canonical.match(qtext).hasMatch())
        return std::nullopt;
    return QUuid::fromString(qtext);
}

// Thrown by the helpers below and caught in decode(), so it does not leave this source file.
struct Unreadable {};

// The reference points into the given object and is valid only as long as that object lives.
const json &member(const json &object, const char *key)
{
    auto it = object.find(key);
    if (it == object.end())
        throw Unreadable{};
    return *it;
}

QString stringMember(const json &object, const char *key)
{
    const json &value = member(object, key);
    // Checking the type first keeps get() from throwing the library's own exception, which
    // decode() does not catch.
    if (!value.is_string())
        throw Unreadable{};
    return QString::fromStdString(value.get<std::string>());
}

QUuid uuidMember(const json &object, const char *key)
{
    auto id = parseUuid(stringMember(object, key).toStdString());
    if (!id)
        throw Unreadable{};
    return *id;
}

} // namespace

QByteArray PostProcessingSettings::encoded() const
{
    // Starts as an explicit array because a default json value is null: without presets this
    // writes [], whereas null would be refused by decode().
    json presetArray = json::array();
    for (const auto &preset : presets)
        presetArray.push_back({{"id", uuidText(preset.id)},
                               {"name", preset.name.toStdString()},
                               {"systemPrompt", preset.systemPrompt.toStdString()}});
    // A list of pairs that each begin with a string becomes a JSON object, and ordered_json keeps
    // the members in the order given here.
    json document = {
        {"isEnabled", isEnabled},
        {"provider", provider.rawValue().toStdString()},
        {"ollamaBaseURL", ollamaBaseURL.toStdString()},
        {"ollamaModel", ollamaModel.toStdString()},
        {"openAIBaseURL", openAIBaseURL.toStdString()},
        {"openAIModel", openAIModel.toStdString()},
        {"anthropicModel", anthropicModel.toStdString()},
        {"presets", presetArray},
    };
    // No selection means no member at all, and decode() reads its absence the same way.
    if (selectedPresetId)
        document["selectedPresetId"] = uuidText(*selectedPresetId);
    return QByteArray::fromStdString(document.dump());
}

std::optional<PostProcessingSettings> PostProcessingSettings::decode(const QByteArray &data)
{
    // With exceptions off, malformed text yields a discarded value, which is no object either, so
    // the one check below covers both cases. Members that are not looked up are ignored.
    const json document = json::parse(data.begin(), data.end(), nullptr, /*allow_exceptions=*/false);
    if (!document.is_object())
        return std::nullopt;
    try {
        PostProcessingSettings settings;
        const json &enabled = member(document, "isEnabled");
        // Only true and false are accepted; a 1 or "true" makes the whole document unreadable.
        if (!enabled.is_boolean())
            throw Unreadable{};
        settings.isEnabled = enabled.get<bool>();
        auto provider = AIProvider::fromRawValue(stringMember(document, "provider"));
        if (!provider)
            throw Unreadable{};
        settings.provider = *provider;
        settings.ollamaBaseURL = stringMember(document, "ollamaBaseURL");
        settings.ollamaModel = stringMember(document, "ollamaModel");
        settings.openAIBaseURL = stringMember(document, "openAIBaseURL");
        settings.openAIModel = stringMember(document, "openAIModel");
        settings.anthropicModel = stringMember(document, "anthropicModel");

        const json &presetArray = member(document, "presets");
        if (!presetArray.is_array())
            throw Unreadable{};
        // Drops any presets a default-constructed value may carry, so the result holds just the
        // stored ones and a stored empty list stays empty.
        settings.presets.clear();
        for (const json &item : presetArray) {
            if (!item.is_object())
                throw Unreadable{};
            settings.presets.append({uuidMember(item, "id"), stringMember(item, "name"), stringMember(item, "systemPrompt")});
        }

        settings.selectedPresetId.reset();
        auto selected = document.find("selectedPresetId");
        // Absent and null both mean no selection, but any other value has to be a valid id. It is
        // not compared with the presets read above; activePreset() handles an id without a match.
        if (selected != document.end() && !selected->is_null())
            settings.selectedPresetId = uuidMember(document, "selectedPresetId");
        return settings;
    } catch (const Unreadable &) {
        return std::nullopt;
    }
}

} // namespace scrivo
