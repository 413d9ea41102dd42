/*
 * Pins the speech model catalogue and the tables around it: ids and their order, download files,
 * engines, supported languages and language codes. The expected values are written out here, so a
 * change to the catalogue or the language list needs a matching change in these tests. Several
 * checks compare two sources with each other, such as a catalogue entry with its remote file, or
 * an id-based rule with the entry's own field. The tests share no state and can run in any order.
 * The last one differs in that its result depends on the machine it runs on.
 */
#include "speech/CpuSupport.h"
#include "speech/DictationLanguage.h"
#include "speech/ModelFiles.h"
#include "speech/WhisperModelInfo.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace scrivo;

TEST(WhisperModelInfo, CatalogueInOrderWithDefaultAndRecommended)
{
    // Position counts as well as presence: the loop compares index by index, so a new model has to
    // be inserted here at the same place as in the catalogue.
    const QStringList ids = {"openai_whisper-base.en", "openai_whisper-base.en-q8_0", "openai_whisper-base.en-q5_1",
                             "openai_whisper-base", "openai_whisper-base-q8_0", "openai_whisper-base-q5_1",
                             "openai_whisper-small_216MB", "openai_whisper-small.en", "openai_whisper-small.en-q8_0",
                             "openai_whisper-small.en-q5_1", "openai_whisper-large-v3-v20240930_turbo_632MB",
                             "openai_whisper-large-v3_turbo", "nvidia_parakeet-tdt-0.6b-v3-q8_0"};
    const auto &catalog = WhisperModelInfo::catalog();
    // Asserted, not just expected, because the loop below indexes the catalogue by the length of
    // ids.
    ASSERT_EQ(catalog.size(), ids.size());
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(catalog[i].id, ids[i]);
    EXPECT_EQ(WhisperModelInfo::defaultModelId, QStringLiteral("openai_whisper-base.en"));
    EXPECT_EQ(WhisperModelInfo::recommendedMultilingualModelId, QStringLiteral("openai_whisper-small_216MB"));
    // Counts the flags over the whole catalogue, so a second flagged entry fails as surely as
    // none.
    int recommended = 0;
    for (const auto &m : catalog)
        recommended += m.isRecommendedMultilingual ? 1 : 0;
    EXPECT_EQ(recommended, 1);
    EXPECT_EQ(WhisperModelInfo::info(QStringLiteral("openai_whisper-small_216MB"))->displayName, QStringLiteral("Small Multilingual (Fast)"));
    EXPECT_EQ(WhisperModelInfo::info(QStringLiteral("openai_whisper-large-v3_turbo"))->estimatedBytes, 875000000);
}

TEST(WhisperModelInfo, EveryEntryHasItsFileEngineAndLanguages)
{
    for (const auto &m : WhisperModelInfo::catalog()) {
        // Every catalogue id must resolve to a remote file, and the test stops at the first that
        // does not, since the checks below read from it.
        const auto remote = ModelFiles::remoteFile(m.id);
        ASSERT_TRUE(remote) << m.id.toStdString();
        // The size shown for a new entry is the download's, give or take a tenth.
        if (remote->sha1.isEmpty()) {
            // The tolerance is a tenth of the download's size, not of the estimate: a file of
            // 500,000,000 bytes accepts estimates from 450,000,000 to 550,000,000. Entries that
            // carry a sha1 are not compared.
            EXPECT_NEAR(double(m.estimatedBytes), double(remote->sizeBytes), 0.1 * double(remote->sizeBytes)) << m.id.toStdString();
        }
        const bool parakeet = m.id.contains(QStringLiteral("parakeet"));
        EXPECT_EQ(m.engine, parakeet ? SpeechEngineKind::parakeet : SpeechEngineKind::whisper) << m.id.toStdString();
        // engineFor() works from the id alone and has to agree with the engine stored in the
        // entry.
        EXPECT_EQ(WhisperModelInfo::engineFor(m.id), m.engine);
        EXPECT_EQ(remote->repository, parakeet ? QStringLiteral("ggml-org/parakeet-GGUF") : QStringLiteral("ggerganov/whisper.cpp"));
        // An 8- and a 5-bit file next to each 16-bit one, with the same languages.
        if (remote->fileName.endsWith(QStringLiteral("en.bin")) || remote->fileName == QStringLiteral("ggml-base.bin"))
            for (const char *type : {"-q8_0", "-q5_1"}) {
                // The id of a smaller variant is the base id plus the suffix:
                // openai_whisper-base.en gives openai_whisper-base.en-q8_0 and
                // openai_whisper-base.en-q5_1. Adding a 16-bit file whose name matches the
                // condition above therefore means adding both variants too.
                const auto quantized = WhisperModelInfo::info(m.id + QLatin1String(type));
                ASSERT_TRUE(quantized) << m.id.toStdString() << type;
                EXPECT_EQ(quantized->isMultilingual, m.isMultilingual);
                EXPECT_EQ(quantized->accuracy, m.accuracy);
                EXPECT_LT(quantized->estimatedBytes, m.estimatedBytes);
            }
    }
    // An id outside the catalogue falls back to whisper and is not an error.
    EXPECT_EQ(WhisperModelInfo::engineFor(QStringLiteral("custom-model")), SpeechEngineKind::whisper);
}

TEST(WhisperModelInfo, LanguagesEachModelTranscribes)
{
    using L = DictationLanguage;
    // Support is decided per model, not by the multilingual flag alone: the parakeet model counts
    // as multilingual, yet refuses Japanese, Arabic and Turkish. Automatic is accepted even by the
    // English-only base.en.
    const struct {
        const char *id;
        L::Value language;
        bool supported;
    } cases[] = {
        {"openai_whisper-base.en", L::automatic, true},   {"openai_whisper-base.en", L::english, true},
        {"openai_whisper-base.en", L::german, false},     {"openai_whisper-base-q5_1", L::japanese, true},
        {"nvidia_parakeet-tdt-0.6b-v3-q8_0", L::automatic, true}, {"nvidia_parakeet-tdt-0.6b-v3-q8_0", L::english, true},
        {"nvidia_parakeet-tdt-0.6b-v3-q8_0", L::ukrainian, true}, {"nvidia_parakeet-tdt-0.6b-v3-q8_0", L::polish, true},
        {"nvidia_parakeet-tdt-0.6b-v3-q8_0", L::japanese, false}, {"nvidia_parakeet-tdt-0.6b-v3-q8_0", L::arabic, false},
        {"nvidia_parakeet-tdt-0.6b-v3-q8_0", L::turkish, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WhisperModelInfo::info(QString::fromLatin1(c.id))->supports(c.language), c.supported)
            << c.id << " " << DictationLanguage(c.language).rawValue().toStdString();
}

TEST(WhisperModelInfo, LookupAndMultilingualRule)
{
    EXPECT_TRUE(WhisperModelInfo::info(QStringLiteral("openai_whisper-base")));
    // Lookup is case-sensitive: the same id in other capitals is not found.
    EXPECT_FALSE(WhisperModelInfo::info(QStringLiteral("OpenAI_Whisper-Base")));
    EXPECT_FALSE(WhisperModelInfo::info(QStringLiteral("unknown")));

    // The rule reads the id's text, so it also answers for models outside the catalogue. A
    // lower-case .en marks English only, even with a quantization suffix after it, as in
    // base.en-q5_1. In capitals it does not count, so model.EN is multilingual.
    const std::pair<const char *, bool> cases[] = {
        {"openai_whisper-small.en", false}, {"openai_whisper-base", true}, {"custom-model.en", false},
        {"custom-model", true}, {"", true}, {"model.EN", true}, {"openai_whisper-base.en-q5_1", false},
        {"nvidia_parakeet-tdt-0.6b-v3-q8_0", true},
    };
    for (auto [id, multilingual] : cases)
        EXPECT_EQ(WhisperModelInfo::isMultilingualModel(QString::fromLatin1(id)), multilingual) << id;

    // The set drops repeated ids, so its size matches the catalogue only if the two lists together
    // cover every entry.
    QSet<QString> seen;
    for (const auto &m : WhisperModelInfo::multilingualCatalog() + WhisperModelInfo::englishOnlyCatalog())
        seen.insert(m.id);
    EXPECT_EQ(seen.size(), WhisperModelInfo::catalog().size());
    // Of the 13 ids six contain .en, three base and three small, which leaves seven.
    EXPECT_EQ(WhisperModelInfo::multilingualCatalog().size(), 7);
    EXPECT_EQ(WhisperModelInfo::englishOnlyCatalog().first().id, QStringLiteral("openai_whisper-base.en"));
}

TEST(DictationLanguage, TwentyCasesWithRawValuesBadgesAndCodes)
{
    // Same order as allCases(), with auto at index 0. The loop pairs the two by index.
    const QStringList raw = {"auto", "en", "es", "fr", "de", "pt", "it", "ja", "ko", "zh",
                             "nl", "ru", "ar", "hi", "pl", "tr", "sv", "uk", "vi", "id"};
    const auto all = DictationLanguage::allCases();
    ASSERT_EQ(all.size(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(all[i].rawValue(), raw[i]);
        EXPECT_EQ(DictationLanguage::fromRawValue(raw[i]), all[i]);
        // Auto counts as needing a multilingual model too; en is the sole exception.
        EXPECT_EQ(all[i].requiresMultilingualModel(), raw[i] != "en");
        // Auto is left out because it has no whisper code; it is checked separately below.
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
    // Raw values match exactly: EN is the badge of English, not its raw value, and Auto differs
    // from auto by its capital.
    for (const char *bad : {"EN", "english", "", "Auto"})
        EXPECT_FALSE(DictationLanguage::fromRawValue(QString::fromLatin1(bad))) << bad;
}

// Passes when the returned optional is empty. Otherwise its text names what the processor lacks
// and is printed with the failure.
TEST(CpuSupport, ThisMachineRunsTheEngine)
{
    // Below the lowest CPU module's level (SSE4.2) Scrivo refuses to start.
    EXPECT_FALSE(missingCpuFeatures()) << missingCpuFeatures().value_or(QString()).toStdString();
}
