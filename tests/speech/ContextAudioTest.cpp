/*
 * Checks how ContextAudio::after separates newly spoken words from leading context audio that was
 * decoded along with them. Rows of a table give decoded segments, with or without word times, and
 * the text expected to survive a cut at 4.5 s. One loop runs each row and compares the texts, the
 * repeat flag and the shifted times. The segment and word helpers only build the input.
 */
#include "speech/ContextAudio.h"

#include <gtest/gtest.h>

using namespace scrivo;

namespace {
// A segment; with `words`, each word's text and its start and end (token times).
DecodedSegment segment(const char *text, double start, double end, std::vector<DecodedWord> words = {})
{
    DecodedSegment s;
    s.text = QString::fromUtf8(text);
    s.start = Seconds(start);
    s.end = Seconds(end);
    s.words = std::move(words);
    return s;
}
DecodedWord word(const char *text, double start, double end) { return DecodedWord{QString::fromUtf8(text), Seconds(start), Seconds(end)}; }
} // namespace

TEST(ContextAudio, KeepsTheWordsAfterTheContextOnTheirOwnClock)
{
    // An absent `kept` differs from an empty one: absent means no cut could be made, empty means
    // the cut worked and nothing was spoken after the context.
    struct Case {
        const char *name;
        std::vector<DecodedSegment> decoded;
        std::optional<std::vector<QString>> kept; // nothing: they cannot be told apart
        bool mayRepeatBefore = false;
        double keptStart = -1; // of the first kept segment, when checked
    };
    // The boundary falls in the pause of `running`: "noon." ends at 4.3 and "Then" starts at 4.6,
    // which becomes 0.1 once the context is subtracted.
    const double context = 4.5;
    const std::vector<DecodedWord> running = {word(" We", 0.0, 0.4), word(" met", 0.4, 1.0), word(" at", 1.0, 1.3),
                                              word(" noon.", 1.3, 4.3), word(" Then", 4.6, 5.0), word(" we", 5.0, 5.3),
                                              word(" left.", 5.3, 6.0)};
    // A word goes to the side its centre is on. "noon." at 4.0 to 9 has its centre at 6.5 and
    // stays, its start of -0.5 raised to 0; at 3.0 to 5.5 the centre is 4.25 and it goes. The
    // repeat flag is expected where kept text comes from a segment that began before the boundary.
    const std::vector<Case> cases = {
        {"split at the pause", {segment("Before.", 0, 4.5), segment("After.", 4.5, 9)}, std::vector<QString>{"After."}},
        {"timestamps a little off", {segment("Before.", 0, 4.7), segment("After.", 4.7, 9)}, std::vector<QString>{"After."}},
        {"only context heard", {segment("Before.", 0, 4.4)}, std::vector<QString>{}},
        {"several after", {segment("Before.", 0, 4.4), segment("One.", 4.6, 6), segment("Two.", 6, 9)},
         std::vector<QString>{"One.", "Two."}},
        // Without word times, words running over the boundary cannot be split.
        {"one segment over both", {segment("Before and after.", 0, 9)}, std::nullopt},
        {"the boundary inside one", {segment("Before.", 0, 3), segment("ends and begins.", 3.5, 6)}, std::nullopt},
        // With them: the words centred after it.
        {"split by word times", {segment(" We met at noon. Then we left.", 0, 6, running), segment("Home.", 6, 9)},
         std::vector<QString>{"Then we left.", "Home."}, true, 0.1},
        {"a word over the boundary, centred after it",
         {segment(" We met at noon.", 0, 9, {word(" We", 0, 1), word(" met", 1, 2), word(" at", 2, 3), word(" noon.", 4.0, 9)})},
         std::vector<QString>{"noon."}, true, 0.0},
        {"a word over the boundary, centred before it",
         {segment(" We met at noon.", 0, 9, {word(" We", 0, 1), word(" met", 1, 2), word(" at", 2, 3), word(" noon.", 3.0, 5.5)}),
          segment("Then.", 9, 9.5)},
         std::vector<QString>{"Then."}, false, 4.5},
        {"no word before the boundary", {segment(" Then we left.", 4.0, 6, {word(" Then", 4.6, 5.0), word(" we", 5.0, 5.3), word(" left.", 5.3, 6)})},
         std::vector<QString>{"Then we left."}, true, 0.1},
    };
    for (const Case &c : cases) {
        const auto kept = ContextAudio::after(c.decoded, Seconds(context));
        // Must stop the test on a mismatch, because the expected list is dereferenced below
        // whenever a result exists.
        ASSERT_EQ(kept.has_value(), c.kept.has_value()) << c.name;
        if (!kept)
            continue;
        std::vector<QString> texts;
        for (const DecodedSegment &s : kept->segments)
            texts.push_back(s.text);
        EXPECT_EQ(texts, *c.kept) << c.name;
        EXPECT_EQ(kept->mayRepeatBefore, c.mayRepeatBefore) << c.name;
        // Nothing after the context gives an empty list, on which front() and back() would be
        // undefined.
        if (kept->segments.empty())
            continue;
        // The end moves by the full context as well: a last segment ending at 9 must now end at
        // 4.5.
        EXPECT_NEAR(kept->segments.back().end.count(), c.decoded.back().end.count() - context, 1e-9) << c.name;
        if (c.keptStart >= 0)
            EXPECT_NEAR(kept->segments.front().start.count(), c.keptStart, 1e-9) << c.name;
    }
}
