/*
 * Checks how per-application dictation profiles are read from JSON, found by application id,
 * written back and turned into the settings for one dictation. The first two tests work on
 * AppProfiles alone, through decode, forApplication and encoded. The last builds a profile in
 * memory and hands it to resolveTarget with general cleanup settings. The cases are tables walked
 * in a loop, and SCOPED_TRACE names the row that fails.
 */
#include "appstate/AppProfiles.h"
#include "appstate/TargetResolution.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace scrivo;

// A bad value costs its own field and one line in problems; the profile itself stays. An empty
// optional means that the profile sets nothing, which is not the same as a set value: "AUTO" reads
// as DictationLanguage::automatic, a missing language as nullopt.
TEST(AppProfiles, ReadsEachValueAndFallsBackOnBadOnes)
{
    struct Case {
        const char *json;
        std::optional<DictationLanguage> language;
        QString cleanup;
        std::optional<PasteKey> key;
        KeyAfterPaste after;
        // Unknown names and wrong JSON types count alike: "language":7 with "after":true gives 2.
        // "pasteKey":"auto" gives 0, since it is a valid spelling that reads as no key.
        int problems;
    };
    const Case cases[] = {
        {R"([{"appId":"org.gnome.Chat"}])", std::nullopt, "default", std::nullopt, KeyAfterPaste::none, 0},
        {R"([{"appId":"Chat","language":"de","cleanup":"off","pasteKey":"ctrl+shift+v","after":"enter"}])",
         DictationLanguage::german, "off", PasteKey::controlShiftV, KeyAfterPaste::enter, 0},
        {R"([{"appId":"Chat","language":"AUTO","cleanup":"Default","pasteKey":"Shift+Insert","after":"space"}])",
         DictationLanguage::automatic, "default", PasteKey::shiftInsert, KeyAfterPaste::space, 0},
        {R"([{"appId":"Chat","pasteKey":"auto","after":"none","cleanup":"3f1c…"}])", std::nullopt, "3f1c…", std::nullopt,
         KeyAfterPaste::none, 0},
        // Each bad value: its default, and a problem named.
        {R"([{"appId":"Chat","language":"klingon","cleanup":"","pasteKey":"ctrl+x","after":"tab"}])", std::nullopt,
         "default", std::nullopt, KeyAfterPaste::none, 4},
        {R"([{"appId":"Chat","language":7,"after":true}])", std::nullopt, "default", std::nullopt, KeyAfterPaste::none, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const AppProfiles read = AppProfiles::decode(QByteArray(c.json));
        // An ASSERT, because front() on an empty container is undefined behaviour.
        ASSERT_EQ(read.profiles.size(), 1u);
        const AppProfile &p = read.profiles.front();
        EXPECT_EQ(p.language, c.language);
        EXPECT_EQ(p.cleanup, c.cleanup);
        EXPECT_EQ(p.pasteKey, c.key);
        EXPECT_EQ(p.after, c.after);
        EXPECT_EQ(read.problems.size(), c.problems) << read.problems.join(QLatin1Char('\n')).toStdString();
    }
    // Entries without an id are skipped; a document that is not an array gives none.
    const AppProfiles skipped = AppProfiles::decode(R"([{"language":"de"}, 3, {"appId":""}, {"appId":"Kept"}])");
    // The object without an id, the number 3 and the empty id are dropped with one problem each,
    // so four entries leave 1 profile and 3 problems.
    ASSERT_EQ(skipped.profiles.size(), 1u);
    EXPECT_EQ(skipped.profiles.front().appId, QStringLiteral("Kept"));
    EXPECT_EQ(skipped.problems.size(), 3);
    for (const char *broken : {"{\"appId\":\"x\"}", "not json", ""})
        EXPECT_TRUE(AppProfiles::decode(QByteArray(broken)).profiles.empty()) << broken;
}

TEST(AppProfiles, MatchesWithoutLetterCaseAndKeepsUnknownKeysWhenSaved)
{
    // decode has no field for futureKey; its nested array shows that the whole value is carried
    // along, not just a plain string or number.
    AppProfiles profiles = AppProfiles::decode(
        R"([{"appId":"org.gnome.Chat","after":"enter","futureKey":{"nested":[1,2]},"language":"fr"},{"appId":"XTerm"}])");
    ASSERT_TRUE(profiles.forApplication(QStringLiteral("ORG.GNOME.CHAT")));
    EXPECT_EQ(profiles.forApplication(QStringLiteral("org.gnome.chat"))->after, KeyAfterPaste::enter);
    // Whole ids are compared, so an id that merely begins with a profile's id does not match, and
    // an empty one finds nothing.
    EXPECT_FALSE(profiles.forApplication(QStringLiteral("org.gnome.Chat2")));
    EXPECT_FALSE(profiles.forApplication(QString()));

    // Edited in the tab: the language goes back to the default, the key after changes.
    profiles.profiles[0].language.reset();
    profiles.profiles[0].after = KeyAfterPaste::space;
    const QByteArray saved = profiles.encoded();
    const QJsonDocument document = QJsonDocument::fromJson(saved);
    ASSERT_TRUE(document.isArray()) << saved.toStdString();
    EXPECT_EQ(document[0][QStringLiteral("futureKey")][QStringLiteral("nested")][1].toInt(), 2);
    EXPECT_EQ(document[0][QStringLiteral("after")].toString(), QStringLiteral("space"));
    // A field at its default is left out of the JSON instead of being written out, which is also
    // why the XTerm entry has appId as its sole key.
    EXPECT_TRUE(document[0][QStringLiteral("language")].isUndefined());
    EXPECT_EQ(document[1].toObject().keys(), QStringList{QStringLiteral("appId")});
    const AppProfiles again = AppProfiles::decode(saved);
    EXPECT_EQ(again.encoded(), saved);
    EXPECT_TRUE(again.problems.isEmpty());
}

// What a profile's cleanup value makes of the general cleanup settings.
TEST(AppProfiles, TargetSettingsFromAProfileOverTheGeneralCleanup)
{
    PostProcessingSettings general; // off, with the built-in presets
    ASSERT_GE(general.presets.size(), 2);
    const PromptPreset second = general.presets[1];
    struct Case {
        const char *name;
        QString cleanup;
        bool overridden;                // the target carries cleanup settings of its own
        bool enabled;                   // ... which are on
        std::optional<QUuid> preset;    // ... with this preset
    };
    // "off" still carries settings of its own, with the general preset kept. An unknown preset
    // ends like "default", without cleanup settings, and the rest of the profile still applies.
    const Case cases[] = {
        {"off", QStringLiteral("off"), true, false, general.selectedPresetId},
        {"default", QStringLiteral("default"), false, false, std::nullopt},
        {"a preset by id", second.id.toString(), true, true, second.id},
        {"a preset by name, any case", second.name.toUpper(), true, true, second.id},
        {"a preset that does not exist", QStringLiteral("no such preset"), false, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppProfiles profiles;
        AppProfile profile;
        profile.appId = QStringLiteral("org.example.Chat");
        profile.cleanup = c.cleanup;
        profile.language = DictationLanguage::german;
        profile.pasteKey = PasteKey::controlShiftV;
        profile.after = KeyAfterPaste::enter;
        profiles.profiles.push_back(profile);

        EXPECT_FALSE(resolveTarget(profiles, general, QStringLiteral("org.example.Other"))) << "no profile: none";
        const auto target = resolveTarget(profiles, general, QStringLiteral("ORG.EXAMPLE.CHAT"));
        ASSERT_TRUE(target);
        EXPECT_EQ(target->language, DictationLanguage::german);
        EXPECT_EQ(target->paste, (PasteOptions{PasteKey::controlShiftV, KeyAfterPaste::enter}));
        // An ASSERT, because the branch below dereferences target->cleanup.
        ASSERT_EQ(target->cleanup.has_value(), c.overridden);
        if (c.overridden) {
            EXPECT_EQ(target->cleanup->isEnabled, c.enabled);
            EXPECT_EQ(target->cleanup->selectedPresetId, c.preset);
        }
    }
}
