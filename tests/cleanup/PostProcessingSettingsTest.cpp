/*
 * Checks PostProcessingSettings: its defaults, its JSON form in both directions and the editing of
 * presets. The decoding tests start from one valid document and change a single piece of it
 * through replaced, so each result can be traced to that change. Decoding is all or nothing: a
 * fault anywhere yields no settings instead of partly filled ones. The active preset is looked up
 * from the selected id and falls back to the first in the list.
 */
#include "cleanup/PostProcessingSettings.h"

#include <gtest/gtest.h>

using namespace scrivo;

namespace {
// Holds what a reader must tolerate: the unknown keys "extra" and "note", and a second preset
// whose id is in upper case while the selection names it in lower case. Its line breaks matter,
// because some replacements below span them.
const char *validDocument = R"({"isEnabled":true,"provider":"openAI","ollamaBaseURL":"http://localhost:11434",
  "ollamaModel":"llama3.2","openAIBaseURL":"https://api.openai.com/v1","openAIModel":"gpt-4o-mini",
  "anthropicModel":"claude-3-5-haiku-latest","extra":[1,2],
  "presets":[{"id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8","name":"A","systemPrompt":"pa","note":1},
             {"id":"6BA7B811-9DAD-11D1-80B4-00C04FD430C8","name":"B","systemPrompt":"pb"}],
  "selectedPresetId":"6ba7b811-9dad-11d1-80b4-00c04fd430c8"})";

QByteArray replaced(const char *from, const char *to)
{
    QByteArray doc(validDocument);
    // Without this check a pattern that no longer matches would leave the document valid and the
    // case would test nothing.
    EXPECT_TRUE(doc.contains(from)) << from;
    // Replaces every match and respects letter case. The quotes in "openAI" therefore keep
    // openAIModel untouched, and the lower-case id ending the document does not match the
    // upper-case one of preset B.
    return doc.replace(from, to);
}
} // namespace

TEST(PostProcessingSettings, DefaultsAndBuiltInPresets)
{
    const PostProcessingSettings settings;
    EXPECT_FALSE(settings.isEnabled);
    EXPECT_EQ(settings.provider, AIProvider::ollama);
    EXPECT_EQ(settings.ollamaBaseURL, QStringLiteral("http://localhost:11434"));
    EXPECT_EQ(settings.openAIBaseURL, QStringLiteral("https://api.openai.com/v1"));
    EXPECT_EQ(settings.ollamaModel, QStringLiteral("llama3.2"));
    EXPECT_EQ(settings.openAIModel, QStringLiteral("gpt-4o-mini"));
    EXPECT_EQ(settings.anthropicModel, QStringLiteral("claude-3-5-haiku-latest"));
    // Stops the test before the list is indexed if the count is wrong.
    ASSERT_EQ(settings.presets.size(), 3);
    EXPECT_EQ(settings.presets[0].name, QStringLiteral("Clean Filler Words"));
    EXPECT_EQ(settings.presets[1].name, QStringLiteral("Email Polish"));
    EXPECT_EQ(settings.presets[2].name, QStringLiteral("Code Prompt"));
    EXPECT_EQ(settings.activePreset()->name, QStringLiteral("Clean Filler Words"));
    // Two separately built objects must share their preset ids; otherwise an id saved from one
    // would not be found in the other.
    EXPECT_EQ(PromptPreset::defaults()[0].id, PostProcessingSettings().presets[0].id) << "built once per run";
    EXPECT_EQ(AIProvider(AIProvider::openAI).displayName(), QStringLiteral("OpenAI-Compatible"));
}

TEST(PostProcessingSettings, EncodesCompactUpperCaseAndRoundTrips)
{
    PostProcessingSettings settings;
    settings.isEnabled = true;
    settings.provider = AIProvider::anthropic;
    // Letters outside ASCII and quotation marks have to survive the escaping on the way out and
    // back.
    settings.presets[1].name = QStringLiteral("Ünïcode \"quoted\"");
    const QByteArray json = settings.encoded();
    EXPECT_FALSE(json.contains('\n'));
    // Looks at the whole text, so a colon followed by a space inside a preset's prompt would fail
    // it too, not only spacing between keys and values.
    EXPECT_FALSE(json.contains(": "));
    EXPECT_TRUE(json.contains(settings.presets[0].id.toString(QUuid::WithoutBraces).toUpper().toLatin1()));
    // A failed decode gives an empty optional, which is unequal to the settings, so this covers
    // success as well as content.
    EXPECT_EQ(PostProcessingSettings::decode(json), settings);

    settings.selectedPresetId.reset();
    // Without a selection the key is left out, not written as null; reading accepts both, as the
    // next test shows.
    EXPECT_FALSE(settings.encoded().contains("selectedPresetId"));
    EXPECT_EQ(PostProcessingSettings::decode(settings.encoded()), settings);
}

TEST(PostProcessingSettings, ReadsEveryValidSpelling)
{
    auto decoded = PostProcessingSettings::decode(validDocument);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->provider, AIProvider::openAI);
    EXPECT_EQ(decoded->activePreset()->name, QStringLiteral("B")) << "either letter case of a UUID matches";

    // First the key is removed together with the comma before it, then its value becomes null.
    // Both mean no selection, so the first preset, A, is active.
    for (const QByteArray &doc : {replaced(R"(,
  "selectedPresetId":"6ba7b811-9dad-11d1-80b4-00c04fd430c8")", ""),
                                  replaced(R"("6ba7b811-9dad-11d1-80b4-00c04fd430c8"})", "null}")}) {
        auto withoutSelection = PostProcessingSettings::decode(doc);
        ASSERT_TRUE(withoutSelection) << doc.toStdString();
        EXPECT_FALSE(withoutSelection->selectedPresetId);
        EXPECT_EQ(withoutSelection->activePreset()->name, QStringLiteral("A"));
    }

    auto noPresets = PostProcessingSettings::decode(replaced(R"([{"id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8","name":"A","systemPrompt":"pa","note":1},
             {"id":"6BA7B811-9DAD-11D1-80B4-00C04FD430C8","name":"B","systemPrompt":"pb"}])", "[]"));
    ASSERT_TRUE(noPresets);
    // An empty list is valid although the document still selects an id; there is then no first
    // preset to fall back to.
    EXPECT_FALSE(noPresets->activePreset());
}

TEST(PostProcessingSettings, RejectsTheWholeDocumentOnAnyFault)
{
    // The values are not converted to fit: 1 or "true" is no bool, and a provider in another
    // letter case is unknown. Ids must be complete and without braces, although QUuid itself can
    // parse the braced form.
    const std::pair<const char *, QByteArray> cases[] = {
        {"provider in wrong case", replaced(R"("openAI")", R"("openai")")},
        {"unknown provider", replaced(R"("openAI")", R"("mistral")")},
        {"missing anthropicModel", replaced(R"("anthropicModel":"claude-3-5-haiku-latest",)", "")},
        {"missing isEnabled", replaced(R"("isEnabled":true,)", "")},
        {"number for a string", replaced(R"("llama3.2")", "3")},
        {"string for a bool", replaced(R"("isEnabled":true)", R"("isEnabled":"true")")},
        {"number for a bool", replaced(R"("isEnabled":true)", R"("isEnabled":1)")},
        {"presets not an array", replaced(R"("presets":[)", R"("presets":{"x":)")},
        {"malformed preset UUID", replaced("6ba7b810-9dad-11d1-80b4-00c04fd430c8", "6ba7b810-9dad-11d1-80b4")},
        {"braced UUID", replaced("6ba7b810-9dad-11d1-80b4-00c04fd430c8", "{6ba7b810-9dad-11d1-80b4-00c04fd430c8}")},
        {"malformed selection", replaced("6ba7b811-9dad-11d1-80b4-00c04fd430c8", "nope")},
        {"selection of wrong type", replaced(R"("6ba7b811-9dad-11d1-80b4-00c04fd430c8"})", "7}")},
        {"preset without name", replaced(R"("name":"B",)", "")},
        {"preset without prompt", replaced(R"(,"systemPrompt":"pb")", "")},
        {"preset without id", replaced(R"("id":"6BA7B811-9DAD-11D1-80B4-00C04FD430C8",)", "")},
        {"not JSON", QByteArray("{\"isEnabled\":")},
        {"not an object", QByteArray("[]")},
        {"invalid UTF-8", replaced("llama3.2", "llama\xff")},
    };
    for (const auto &[name, doc] : cases)
        EXPECT_FALSE(PostProcessingSettings::decode(doc)) << name;
}

TEST(PostProcessingSettings, EditingOperations)
{
    PostProcessingSettings settings;
    // Copied by value, because adding presets may move the list's elements.
    const QUuid first = settings.presets[0].id;
    settings.addPreset();
    settings.addPreset();
    ASSERT_EQ(settings.presets.size(), 5);
    // Three built-in presets and two added make five; the newest is at index 4 and becomes the
    // selection at once.
    EXPECT_EQ(settings.activePreset()->id, settings.presets[4].id);
    EXPECT_EQ(settings.activePreset()->name, QStringLiteral("Custom Preset"));
    EXPECT_EQ(settings.activePreset()->systemPrompt,
              QStringLiteral("Clean up grammar and punctuation. Return only the cleaned text."));

    const QUuid removed = settings.presets[4].id;
    settings.removePreset(removed);
    EXPECT_EQ(settings.selectedPresetId, removed) << "selection is not repaired by removal";
    // The selected id now matches nothing, so the lookup falls back to the first preset while the
    // stored selection stays as it was.
    EXPECT_EQ(settings.activePreset()->id, first);

    settings.renamePreset(first, QStringLiteral("Renamed"));
    settings.setPresetPrompt(first, QStringLiteral("New prompt"));
    // Editing name and prompt keeps the id, so a selection pointing at the preset remains valid.
    EXPECT_EQ(settings.presets[0].id, first);
    EXPECT_EQ(settings.presets[0].name, QStringLiteral("Renamed"));
    EXPECT_EQ(settings.presets[0].systemPrompt, QStringLiteral("New prompt"));

    settings.selectPreset(settings.presets[2].id);
    EXPECT_EQ(settings.activePreset()->name, QStringLiteral("Code Prompt"));
}
