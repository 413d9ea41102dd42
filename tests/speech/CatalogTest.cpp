#include "speech/CpuSupport.h"
#include "speech/DictationLanguage.h"
#include "speech/WhisperModelInfo.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace scrivo;

TEST(WhisperModelInfo, CatalogueInOrderWithDefaultAndRecommended)
{
    const QStringList ids = {"openai_whisper-base.en", "openai_whisper-base", "openai_whisper-small_216MB",
                             "openai_whisper-small.en", "openai_whisper-large-v3-v20240930_turbo_632MB",
                             "openai_whisper-large-v3_turbo"};
    const auto &catalog = WhisperModelInfo::catalog();
    ASSERT_EQ(catalog.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(catalog[i].id, ids[i]);
    EXPECT_EQ(WhisperModelInfo::defaultModelId, ids[0]);
    EXPECT_EQ(WhisperModelInfo::recommendedMultilingualModelId, ids[2]);
    int recommended = 0;
    for (const auto &m : catalog)
        recommended += m.isRecommendedMultilingual ? 1 : 0;
    EXPECT_EQ(recommended, 1);
    EXPECT_EQ(catalog[2].displayName, QStringLiteral("Small Multilingual (Fast)"));
    EXPECT_EQ(catalog[5].estimatedBytes, 950000000);
    EXPECT_EQ(catalog[4].sizeLabel, QStringLiteral("~632 MB"));
}

TEST(WhisperModelInfo, LookupAndMultilingualRule)
{
    EXPECT_TRUE(WhisperModelInfo::info(QStringLiteral("openai_whisper-base")));
    EXPECT_FALSE(WhisperModelInfo::info(QStringLiteral("OpenAI_Whisper-Base")));
    EXPECT_FALSE(WhisperModelInfo::info(QStringLiteral("unknown")));

    const std::pair<const char *, bool> cases[] = {
        {"openai_whisper-small.en", false}, {"openai_whisper-base", true}, {"custom-model.en", false},
        {"custom-model", true}, {"", true}, {"model.EN", true},
    };
    for (auto [id, multilingual] : cases)
        EXPECT_EQ(WhisperModelInfo::isMultilingualModel(QString::fromLatin1(id)), multilingual) << id;

    QSet<QString> seen;
    for (const auto &m : WhisperModelInfo::multilingualCatalog() + WhisperModelInfo::englishOnlyCatalog())
        seen.insert(m.id);
    EXPECT_EQ(seen.size(), 6);
    EXPECT_EQ(WhisperModelInfo::multilingualCatalog().size(), 4);
    EXPECT_EQ(WhisperModelInfo::englishOnlyCatalog().first().id, QStringLiteral("openai_whisper-base.en"));
}

TEST(DictationLanguage, TwentyCasesWithRawValuesBadgesAndCodes)
{
    const QStringList raw = {"auto", "en", "es", "fr", "de", "pt", "it", "ja", "ko", "zh",
                             "nl", "ru", "ar", "hi", "pl", "tr", "sv", "uk", "vi", "id"};
    const auto all = DictationLanguage::allCases();
    ASSERT_EQ(all.size(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(all[i].rawValue(), raw[i]);
        EXPECT_EQ(DictationLanguage::fromRawValue(raw[i]), all[i]);
        EXPECT_EQ(all[i].requiresMultilingualModel(), raw[i] != "en");
        if (i > 0) {
            EXPECT_EQ(all[i].shortBadge(), raw[i].toUpper());
            EXPECT_EQ(all[i].whisperCode(), raw[i]);
        }
    }
    const DictationLanguage automatic = DictationLanguage::automatic;
    EXPECT_EQ(automatic.shortBadge(), QStringLiteral("AUTO"));
    EXPECT_FALSE(automatic.whisperCode());
    EXPECT_TRUE(automatic.isAuto());
    EXPECT_EQ(automatic.displayName(), QStringLiteral("Auto-Detect (Multilingual)"));
    EXPECT_EQ(DictationLanguage(DictationLanguage::japanese).displayName(), QStringLiteral("Japanese (日本語)"));
    for (const char *bad : {"EN", "english", "", "Auto"})
        EXPECT_FALSE(DictationLanguage::fromRawValue(QString::fromLatin1(bad))) << bad;
}

TEST(CpuSupport, ThisMachineRunsTheEngine)
{
    // The build forces AVX2/FMA/F16C kernels; the whole suite runs them here.
    EXPECT_FALSE(missingCpuFeatures()) << missingCpuFeatures().value_or(QString()).toStdString();
}
