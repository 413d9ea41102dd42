#include "speech/ContextAudio.h"

#include <gtest/gtest.h>

using namespace scrivo;

namespace {
DecodedSegment segment(const char *text, double start, double end)
{
    DecodedSegment s;
    s.text = QString::fromUtf8(text);
    s.startSeconds = start;
    s.endSeconds = end;
    return s;
}
} // namespace

TEST(ContextAudio, KeepsTheSegmentsAfterTheContextOnTheirOwnClock)
{
    struct Case {
        const char *name;
        std::vector<DecodedSegment> decoded;
        std::optional<std::vector<QString>> kept; // nothing: they cannot be told apart
    };
    const double context = 4.5;
    const std::vector<Case> cases = {
        {"split at the pause", {segment("Before.", 0, 4.5), segment("After.", 4.5, 9)}, std::vector<QString>{"After."}},
        {"timestamps a little off", {segment("Before.", 0, 4.7), segment("After.", 4.7, 9)}, std::vector<QString>{"After."}},
        {"only context heard", {segment("Before.", 0, 4.4)}, std::vector<QString>{}},
        {"several after", {segment("Before.", 0, 4.4), segment("One.", 4.6, 6), segment("Two.", 6, 9)},
         std::vector<QString>{"One.", "Two."}},
        {"one segment over both", {segment("Before and after.", 0, 9)}, std::nullopt},
        {"the boundary inside one", {segment("Before.", 0, 3), segment("ends and begins.", 3.5, 6)}, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto kept = ContextAudio::after(c.decoded, context);
        ASSERT_EQ(kept.has_value(), c.kept.has_value()) << c.name;
        if (!kept)
            continue;
        std::vector<QString> texts;
        for (const DecodedSegment &s : *kept)
            texts.push_back(s.text);
        EXPECT_EQ(texts, *c.kept) << c.name;
        if (!kept->empty())
            EXPECT_NEAR(kept->back().endSeconds, 9 - context, 1e-9) << c.name;
    }
}
