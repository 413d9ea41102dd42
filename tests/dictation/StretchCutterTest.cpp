#include "base/Samples.h"
#include "dictation/StretchCutter.h"
#include "dictation/TranscriptJoiner.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace scrivo;

namespace {

constexpr int frame = StretchCutter::frameSamples;

// Feeds `seconds` of audio at `level` in 100 ms chunks, with a probability of
// `probability` for each frame, as the pipeline does.
std::vector<SpeechStretch> feed(StretchCutter &cutter, double seconds, float level, float probability)
{
    std::vector<SpeechStretch> out;
    const int frames = int(seconds * samplesPerSecond / frame);
    for (int done = 0; done < frames; done += 3) {
        const int n = std::min(3, frames - done);
        auto closed = cutter.add(std::vector<float>(std::size_t(n * frame), level), std::vector<float>(std::size_t(n), probability));
        for (auto &s : closed)
            out.push_back(std::move(s));
    }
    return out;
}

double seconds(const SpeechStretch &s) { return s.samples.size() / double(samplesPerSecond); }

} // namespace

TEST(StretchCutter, EndsAStretchAtAPauseWithPaddingAndNumbersIt)
{
    StretchCutter cutter(7);
    EXPECT_TRUE(feed(cutter, 1.0, 0.0f, 0.0f).empty());
    EXPECT_TRUE(feed(cutter, 2.0, 0.3f, 0.9f).empty());
    EXPECT_TRUE(feed(cutter, 0.3, 0.0f, 0.1f).empty()) << "a breath is not a pause";
    EXPECT_TRUE(feed(cutter, 1.0, 0.3f, 0.9f).empty());
    const auto closed = feed(cutter, 1.0, 0.0f, 0.0f);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].sessionID, 7u);
    EXPECT_EQ(closed[0].index, 0);
    EXPECT_NEAR(closed[0].start.count(), 1.0 - 0.25, 0.04);
    EXPECT_NEAR(seconds(closed[0]), 0.25 + 3.3 + 0.25, 0.07);
    feed(cutter, 0.5, 0.3f, 0.9f);
    const auto last = cutter.finish();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->index, 1);
    EXPECT_FALSE(cutter.finish()) << "nothing left";
}

TEST(StretchCutter, SilenceAndClicksAreNoSpeechAndCostNoMemory)
{
    StretchCutter cutter(1);
    for (int minute = 0; minute < 10; ++minute) {
        feed(cutter, 60.0, 0.0f, 0.0f);
        cutter.add(std::vector<float>(frame, 0.9f), {0.95f}); // a click: one frame
    }
    feed(cutter, 1.0, 0.0f, 0.0f);
    EXPECT_FALSE(cutter.heardSpeech());
    EXPECT_FALSE(cutter.finish());
    EXPECT_LT(cutter.bufferedSamples(), std::size_t(samplesPerSecond)) << "only padding is kept";
}

TEST(StretchCutter, CutsSpeechWithoutPausesAtItsQuietestMoment)
{
    StretchCutter cutter(1);
    std::vector<SpeechStretch> closed = feed(cutter, 20.0, 0.3f, 0.9f);
    auto more = feed(cutter, 0.2, 0.02f, 0.8f); // a soft moment, still speech to the detector
    auto rest = feed(cutter, 30.0, 0.3f, 0.9f);
    closed.insert(closed.end(), more.begin(), more.end());
    closed.insert(closed.end(), rest.begin(), rest.end());
    ASSERT_GE(closed.size(), 1u);
    EXPECT_NEAR(seconds(closed[0]), 20.1, 0.15) << "cut inside the soft moment";
    double total = 0;
    for (const auto &s : closed) {
        EXPECT_LE(seconds(s), 24.0);
        total += seconds(s);
    }
    const auto last = cutter.finish();
    ASSERT_TRUE(last);
    total += seconds(*last);
    EXPECT_NEAR(total, 50.2, 0.1) << "every sample of speech in exactly one stretch";
}

// Speech without a pause is cut, once long enough, in the first gap between
// words that the detector hears; not in a shorter dip, not too early.
TEST(StretchCutter, CutsLongSpeechAtAGapBetweenWords)
{
    struct Span {
        double seconds;
        float probability;
    };
    struct Case {
        const char *what;
        std::vector<Span> spans; // after 0.5 s of silence, then 10 s more of speech
        double firstStretch;       // seconds, padding included; 0: no cut before the end
    };
    const Case cases[] = {
        {"a 160 ms gap after 7 s", {{7.0, 0.9f}, {0.16, 0.1f}}, 0.25 + 7.0 + 0.08},
        {"the first gap after 6 s counts", {{3.0, 0.9f}, {0.16, 0.1f}, {4.0, 0.9f}, {0.2, 0.2f}}, 0.25 + 7.16 + 0.1},
        {"a gap of 64 ms is inside a word", {{7.0, 0.9f}, {0.064, 0.1f}}, 0},
        {"a soft moment is still speech", {{7.0, 0.9f}, {0.3, 0.4f}}, 0},
    };
    for (const Case &c : cases) {
        StretchCutter cutter(1);
        std::vector<SpeechStretch> stretches = feed(cutter, 0.5, 0.0f, 0.0f);
        double spoken = 0;
        for (const Span &span : c.spans) {
            auto closed = feed(cutter, span.seconds, 0.2f, span.probability);
            stretches.insert(stretches.end(), closed.begin(), closed.end());
            spoken += span.seconds;
        }
        auto rest = feed(cutter, 10.0, 0.2f, 0.9f);
        stretches.insert(stretches.end(), rest.begin(), rest.end());
        if (c.firstStretch == 0) {
            EXPECT_TRUE(stretches.empty()) << c.what;
            continue;
        }
        ASSERT_FALSE(stretches.empty()) << c.what;
        EXPECT_NEAR(seconds(stretches[0]), c.firstStretch, 0.04) << c.what;
        EXPECT_TRUE(stretches[0].endsAtPause) << c.what << ": heard with context like a stretch after a pause";
        const auto last = cutter.finish();
        ASSERT_TRUE(last);
        stretches.push_back(*last);
        double total = 0;
        for (const auto &stretch : stretches)
            total += seconds(stretch);
        EXPECT_NEAR(total, 0.25 + spoken + 10.0, 0.07) << c.what << ": every sample in exactly one stretch"; // none after: no padding
    }
    StretchCutter::Tuning onlyAtPauses;
    onlyAtPauses.dipCutAfter = {};
    StretchCutter cutter(1, onlyAtPauses);
    feed(cutter, 7.0, 0.2f, 0.9f);
    feed(cutter, 0.2, 0.0f, 0.1f);
    EXPECT_TRUE(feed(cutter, 5.0, 0.2f, 0.9f).empty());
}

// A stretch heard with context audio that ran into it may open with the words the text ends with.
TEST(TranscriptJoiner, DropsTheWordsHeardTwiceAtACut)
{
    struct Case {
        const char *before, *added, *text;
    };
    const Case cases[] = {
        {"We will meet at the", "the coffee shop at noon.", "We will meet at the coffee shop at noon."},
        {"We will meet at the", "at the coffee shop.", "We will meet at the coffee shop."},
        // The cut split a word: lost, or misheard, before it.
        {"Remember to buy", "to buy milk and bread.", "Remember to buy milk and bread."},
        {"Remember to buy mi", "to buy milk and bread.", "Remember to buy milk and bread."},
        {"Remember to buy", "uy milk and bread.", "Remember to buy uy milk and bread."}, // remains alone: kept
        {"Remember to buy", "ber to buy milk.", "Remember to buy milk."},
        // Nothing heard twice (whisper left the overlap out), or heard differently: all kept.
        {"We will meet at the", "coffee shop.", "We will meet at the coffee shop."},
        {"The weather is fine.", "And tomorrow too.", "The weather is fine. And tomorrow too."},
        {"Please call", "all of them.", "Please call all of them."},
        {"Remember to buy", "to buy", "Remember to buy"},
        // Heard with what follows, what is added knows the sentence before it ended.
        {"Let us meet at noon", "noon. Our team finished.", "Let us meet at noon. Our team finished."},
        {"Let us meet at noon.", "noon. Our team finished.", "Let us meet at noon. Our team finished."},
        {"Buy milk, bread", "bread, and eggs.", "Buy milk, bread, and eggs."},
    };
    for (const Case &c : cases) {
        TranscriptJoiner joiner;
        joiner.append(QString::fromUtf8(c.before));
        joiner.appendOverlapping(QString::fromUtf8(c.added));
        EXPECT_EQ(joiner.text(), QString::fromUtf8(c.text)) << c.before << " | " << c.added;
    }
}

TEST(TranscriptJoiner, JoinsStretchesAndDropsRepeats)
{
    struct Case {
        QStringList stretches;
        QString text;
    };
    const Case cases[] = {
        {{"We met at noon", "and talked."}, "We met at noon and talked."},
        {{"We met.", "then we left."}, "We met. Then we left."},
        {{"Wait", ", what?"}, "Wait, what?"},
        {{"", "  Hello. ", ""}, "Hello."},
        // The decoder repeating the end of its context.
        {{"I will send the report tomorrow.", "I will send the report tomorrow."}, "I will send the report tomorrow."},
        {{"Please book a table for two.", "A table for two. And call Anna."}, "Please book a table for two. And call Anna."},
        // What people do say twice.
        {{"No, no.", "No, no."}, "No, no. No, no."},
        {{"Thank you.", "Thank you."}, "Thank you. Thank you."},
        {{"It is very, very", "very good."}, "It is very, very very good."},
    };
    for (const Case &c : cases) {
        TranscriptJoiner joiner;
        for (const QString &heard : c.stretches)
            joiner.append(heard);
        EXPECT_EQ(joiner.text(), c.text) << c.stretches.join(QStringLiteral(" | ")).toStdString();
    }
}
