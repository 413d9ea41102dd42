/*
 * Feeds ContextPolicy stretches of audio and checks how much earlier audio goes in front of the
 * next one. `hearing` decides for a stretch at a given moment, while `again` joins the last
 * stretch to its context and `forRelease` cuts that down to what fits. The policy's state is what
 * `add` has put in, oldest first, so each case builds its own. Lengths and flags are compared, not
 * the sound itself.
 */
#include "base/Samples.h"
#include "dictation/ContextPolicy.h"

#include <gtest/gtest.h>

#include <string>

using namespace scrivo;

namespace {

std::vector<float> audio(double seconds) { return std::vector<float>(samplesIn(Seconds(seconds)), 0.1f); }
// Turns a sample count back into seconds; the 1e-3 tolerance in the checks takes up the rounding
// to whole samples.
double seconds(std::size_t samples) { return durationOf(samples).count(); }

// A policy that heard these stretches, each ending at a pause unless cut in running speech.
struct Heard {
    double seconds;
    // False empties the context for what follows: after `{{2}, {2, false}}` neither stretch is put
    // in front of the next.
    bool atPause = true;
};
ContextPolicy after(std::initializer_list<Heard> heard, ContextPolicy::Tuning tuning = {})
{
    ContextPolicy policy(tuning);
    for (const Heard &h : heard)
        policy.add(audio(h.seconds), h.atPause);
    return policy;
}

} // namespace

TEST(ContextPolicy, DecidesWhatAStretchIsHeardWith)
{
    struct Case {
        const char *what;
        std::vector<Heard> before;
        double stretch;
        // As the rows use its values: a first try, heard by the server, after the release, and how
        // many stretches wait behind.
        ContextPolicy::Moment moment;
        double context;  // seconds heard in front and left out of the text
        // Can be true with 0 s of context: when all is heard from the start, when nothing fits, or
        // after a cut.
        bool withContext;
        bool fromStart;  // heard as one with all before it, its text replacing all
    };
    using M = ContextPolicy::Moment;
    // Context is made of whole stretches. In the first release row 3 + 3 + 2 = 8 s fits the 9 s,
    // while a third stretch would make 11 s, so 6 s are expected.
    const Case cases[] = {
        {"the first stretch", {}, 2, M{true, false, false, 0}, 0, false, false},
        {"the last so far: alone, heard again later", {{2}, {2}}, 2, M{true, false, false, 0}, 0, false, false},
        {"others wait: all before it, from the start", {{2}, {2}}, 2, M{true, false, false, 1}, 0, true, true},
        {"more wait: less context", {{3}, {3}, {3}}, 2, M{true, false, false, 2}, 3, true, false},
        {"left at the release: what fits 9 s with it", {{3}, {3}, {3}}, 2, M{true, false, true, 0}, 6, true, false},
        {"left at the release, too long for any", {{1}}, 8.5, M{true, false, true, 0}, 0, true, false},
        {"at the release with more behind it: alone", {{2}}, 2, M{true, false, true, 1}, 0, false, false},
        {"the server hears it alone", {{2}}, 2, M{true, true, true, 0}, 0, false, false},
        {"a second try hears it alone", {{2}}, 2, M{false, false, true, 0}, 0, false, false},
        {"after a cut in running speech: nothing to tell apart", {{2}, {2, false}}, 2, M{true, false, true, 0}, 0, true, false},
        {"a stretch dropped from the context: not from the start", {{4}, {4}, {4}}, 1, M{true, false, false, 1}, 4, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ContextPolicy policy;
        for (const Heard &h : c.before)
            policy.add(audio(h.seconds), h.atPause);
        const auto hearing = policy.hearing(audio(c.stretch), c.moment);
        EXPECT_EQ(hearing.withContext, c.withContext);
        EXPECT_EQ(hearing.fromStart, c.fromStart);
        EXPECT_NEAR(seconds(hearing.contextSamples), c.context, 1e-3);
        // From the start, earlier audio is in `samples` but not counted as context: 2 + 2 + 2 = 6
        // s with `contextSamples` 0. The sum also relies on `hearing` not adding the stretch to
        // the policy.
        if (c.fromStart)
            EXPECT_NEAR(seconds(hearing.samples.size()), seconds(policy.contextSamples()) + c.stretch, 1e-3) << "all of it, every word kept";
        else
            EXPECT_NEAR(seconds(hearing.samples.size()), c.context + c.stretch, 1e-3);
    }
    // The last case's context: two of the three (the first went at 12 s of 10).
    const auto kept = after({{4}, {4}, {4}});
    EXPECT_NEAR(seconds(kept.contextSamples()), 8, 1e-3);
    // With a stretch gone, the text of the remaining audio cannot replace all the text so far,
    // which is why the last row expects `fromStart` false.
    EXPECT_FALSE(kept.holdsAllSoFar());
    ContextPolicy::Tuning alone;
    alone.hearFromStart = false;
    // Same stretches and moment as the "others wait" row, which expects `fromStart` and 0 s of
    // context.
    const auto hearing = after({{2}, {2}}, alone).hearing(audio(2), {true, false, false, 1});
    EXPECT_FALSE(hearing.fromStart);
    EXPECT_NEAR(seconds(hearing.contextSamples), 4, 1e-3) << "without hearing from the start the context stays context";
}

TEST(ContextPolicy, HearsTheLastStretchAgainWithItsContextAndFitsItToTheRelease)
{
    EXPECT_FALSE(after({}).again(audio(2))) << "nothing before it";
    EXPECT_FALSE(after({{2}, {2, false}}).again(audio(2))) << "a cut in running speech before it";

    const auto twice = after({{2}, {3}}).again(audio(1));
    ASSERT_TRUE(twice);
    EXPECT_NEAR(seconds(twice->contextSamples), 5, 1e-3);
    EXPECT_NEAR(seconds(twice->samples.size()), 6, 1e-3);
    // One sample count per stretch, oldest first: 2 s, then 3 s, together the 5 s of context.
    EXPECT_EQ(twice->contextStretches, (std::vector<std::size_t>{audio(2).size(), audio(3).size()}));
    // Unlike in `hearing`, `fromStart` here goes with a context that is still counted.
    EXPECT_TRUE(twice->fromStart);

    struct Case {
        const char *what;
        std::vector<Heard> before;
        double stretch;
        std::optional<double> context; // after the release; none: not heard again
        bool fromStart;
    };
    // The sums against 9 s: 4 + 1 fits; 4 + 4 + 2 = 10 does not, but 4 + 2 does; 4 + 8 = 12 leaves
    // no room for context, and then there is no second hearing at all.
    const Case cases[] = {
        {"fits whole", {{2}, {2}}, 1, 4, true},
        {"the first stretch dropped", {{4}, {4}}, 2, 4, false},
        {"none fits with it", {{4}}, 8, std::nullopt, false},
        {"too long alone", {{1}}, 9.5, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ContextPolicy policy;
        for (const Heard &h : c.before)
            policy.add(audio(h.seconds), h.atPause);
        auto again = policy.again(audio(c.stretch));
        // `again` sets no limit on length: even the 9.5 s stretch gets a value here, and only
        // `forRelease` turns it down.
        ASSERT_TRUE(again);
        const auto fitted = policy.forRelease(*again);
        ASSERT_EQ(fitted.has_value(), c.context.has_value());
        if (!fitted)
            continue;
        EXPECT_NEAR(seconds(fitted->contextSamples), *c.context, 1e-3);
        EXPECT_NEAR(seconds(fitted->samples.size()), *c.context + c.stretch, 1e-3);
        EXPECT_EQ(fitted->fromStart, c.fromStart);
    }
}
