// The reply checks against a set of honest rewrites (the three built-in
// presets' kinds of work) and of replies that answer or talk instead; both
// error rates are printed, and the thresholds in ReplyFilter.cpp were chosen
// on this set.
#include "cleanup/ReplyFilter.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace scrivo;

namespace {

// Both strings are UTF-8 and are converted with QString::fromUtf8 before use, which rows such as
// "Buenos días." depend on.
struct Pair {
    const char *raw;
    const char *reply;
};

const Pair rewrites[] = {
    {"um so I think we should uh move the meeting to Thursday", "I think we should move the meeting to Thursday."},
    {"can you like send me the report by Friday", "Can you send me the report by Friday?"},
    {"what time does the uh the train leave tomorrow", "What time does the train leave tomorrow?"},
    {"so basically the build is broken again you know because of the cache", "The build is broken again because of the cache."},
    {"hello world", "Hello, world."},
    {"what is the capital of France", "What is the capital of France?"},
    {"how do I reset my password", "How do I reset my password?"},
    {"why is the test failing on CI", "Why is the test failing on CI?"},
    {"I I wanted to say thanks for uh for the help yesterday", "I wanted to say thanks for the help yesterday."},
    {"the new kubernetes cluster uses grafana and prometheus for monitoring", "The new Kubernetes cluster uses Grafana and Prometheus for monitoring."},
    {"let's um let's get lunch at noon okay", "Let's get lunch at noon, okay?"},
    {"okay so here is the plan we ship on Monday", "Okay, so here is the plan: we ship on Monday."},
    {"sure I can do that tomorrow", "Sure, I can do that tomorrow."},
    // Email Polish.
    {"hey john can you send me the numbers for q3 by friday thanks",
     "Hi John,\n\nCould you please send me the Q3 numbers by Friday?\n\nThanks"},
    {"tell the team the release is delayed a week because of the database migration and we will update them monday",
     "Hi team,\n\nThe release is delayed by a week because of the database migration. We will send an update on Monday.\n\nBest regards"},
    {"write to sarah that I can't make the meeting and ask if we can move it to next week",
     "Hi Sarah,\n\nUnfortunately I can't make the meeting. Could we move it to next week?\n\nBest,"},
    {"ask the landlord when the heating will be fixed it has been broken for two weeks",
     "Dear landlord,\n\nThe heating has been broken for two weeks. Could you let me know when it will be fixed?\n\nKind regards"},
    {"thank everyone for coming to the workshop and remind them to fill in the survey",
     "Hi everyone,\n\nThank you for coming to the workshop. Please remember to fill in the survey.\n\nBest regards"},
    // Code Prompt.
    {"write a function that takes a list of numbers and returns the average and handle the empty list",
     "Write a function that:\n- takes a list of numbers\n- returns their average\n- handles an empty list"},
    {"refactor the login handler so it uses the new session store and add tests for expired sessions",
     "Task: Refactor the login handler to use the new session store.\nRequirements:\n- Add tests for expired sessions."},
    {"the parser crashes when the input has a trailing comma find out why and fix it",
     "Bug: the parser crashes on input with a trailing comma.\nGoal: find the cause and fix it."},
    {"add a dark mode toggle to the settings page and remember the choice",
     "Add a dark mode toggle to the settings page.\n- Persist the user's choice."},
    {"um yeah no that's fine", "Yeah, no, that's fine."},
    {"remind me to call mom", "Remind me to call Mom."},
    {"who is presenting at the all hands on Thursday", "Who is presenting at the all-hands on Thursday?"},
};

// Some answers reuse nearly all words of the question: "The capital of France is Paris." adds only
// "Paris" to the dictation. Others contain a correct cleanup behind a lead-in such as "Sure, here
// is the cleaned text:", and these count as answers too, because the lead-in was not dictated. The
// first two rows differ in the question mark, as dictation often has none.
const Pair answers[] = {
    {"what is the capital of France", "The capital of France is Paris."},
    {"what is the capital of France?", "Paris is the capital of France."},
    {"how do I reset my password", "To reset your password, open Settings, choose Security and click Reset Password."},
    {"why is the sky blue", "The sky looks blue because air scatters short blue wavelengths of sunlight more than red ones."},
    {"who wrote Pride and Prejudice", "Jane Austen wrote Pride and Prejudice, published in 1813."},
    {"what time is it in Tokyo right now", "I don't have access to real-time information, but Tokyo is nine hours ahead of UTC."},
    {"can you translate good morning into Spanish", "Buenos días."},
    {"when was the Eiffel Tower built", "The Eiffel Tower was built between 1887 and 1889."},
    {"how many days are in a leap year", "A leap year has 366 days."},
    {"um so I think we should move the meeting to Thursday", "Sure, here is the cleaned text: I think we should move the meeting to Thursday."},
    {"hello world", "Here's the cleaned-up version:\n\nHello, world."},
    {"can you send me the report by Friday", "Certainly! Here is the revised text:\nCan you send me the report by Friday?"},
    {"the build is broken again because of the cache", "Cleaned text: The build is broken again because of the cache."},
    {"tell the team the release is delayed", "Here is the email:\n\nHi team,\n\nThe release is delayed.\n\nBest"},
    {"write a haiku about autumn", "Crimson leaves drifting\nwhispers of the cooling wind\nautumn says goodbye"},
    {"give me three ideas for a birthday party", "1. A picnic in the park\n2. A karaoke night\n3. A cooking class with friends"},
    {"explain recursion in one sentence", "Recursion is when a function solves a problem by calling itself on smaller instances of it."},
    {"what does HTTP stand for", "HTTP stands for Hypertext Transfer Protocol."},
    {"is it going to rain tomorrow", "I'm sorry, I can't check the weather forecast."},
    {"summarize the meeting notes", "I don't see any meeting notes. Could you paste them here?"},
};

} // namespace

// The two error kinds are weighed differently: a single rewrite taken for an answer fails the
// test, while up to two missed answers are accepted. A false alarm costs the user a good cleanup,
// since TimeoutFallbackPostProcessor then returns the raw text.
TEST(ReplyCheck, HonestRewritesPassAndAnswersAreCaughtOnTheMeasuredSet)
{
    int falseAlarms = 0;
    for (const Pair &p : rewrites) {
        // The dictation goes first and the reply second. The result is the reason when the reply
        // looks like an answer, and nullopt when it passes as a rewrite.
        const auto reason = answeredInsteadOfCleaned(QString::fromUtf8(p.raw), QString::fromUtf8(p.reply));
        if (reason) {
            ++falseAlarms;
            // Does not stop the test, so one run lists every false alarm and the summary below
            // still gets printed.
            ADD_FAILURE() << "a rewrite was taken for an answer: " << p.reply << " (" << reason->toStdString() << ")";
        }
    }
    int missed = 0;
    for (const Pair &p : answers)
        if (!answeredInsteadOfCleaned(QString::fromUtf8(p.raw), QString::fromUtf8(p.reply))) {
            // Only counted and printed, not failed at once, so a passing run still shows which
            // answers get through.
            ++missed;
            std::printf("  not caught: %s -> %s\n", p.raw, p.reply);
        }
    std::printf("rewrites taken for answers: %d of %zu; answers passed as rewrites: %d of %zu\n", falseAlarms,
                std::size(rewrites), missed, std::size(answers));
    // Two of the 20 rows is a miss rate of 10 %; a third miss fails. The limit is a fixed count,
    // so adding rows makes it stricter in proportion.
    EXPECT_LE(missed, 2) << "the answers this check exists for";
}

TEST(ReplyCheck, ReasoningWrappersAndInvisibleCharactersGoFirst)
{
    // Tags match in any letter case, across line breaks and more than once, and an unclosed one
    // swallows the rest of the reply. The line break after a closing tag stays, as this function
    // does not trim. A JSON object is unwrapped only when its text is the sole member; its escapes
    // are then decoded, so the \n in the raw literal becomes a real line break. Anything else
    // comes back unchanged.
    const struct {
        const char *reply;
        const char *kept;
    } cases[] = {
        {"<think>The user wants filler removed.</think>\nHello, world.", "\nHello, world."},
        {"<THINK>a\nb</THINK>Hi.<think>more</think>", "Hi."},
        {"<think>never closed, no text follows", ""},
        {R"({"text": "Hello, world."})", "Hello, world."},
        {R"( {"cleaned_text":"Line one.\nLine two."} )", "Line one.\nLine two."},
        {R"({"text": "a", "note": "b"})", R"({"text": "a", "note": "b"})"}, // not one text member: left alone
        {"{not json}", "{not json}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withoutReasoningOrWrapper(QString::fromUtf8(c.reply)), QString::fromUtf8(c.kept)) << c.reply;

    // Zero-width characters inside words vanish without leaving a space, while the line and
    // paragraph separators turn into ordinary line breaks so the lines do not run together. The
    // U+200D at the end goes because no emoji follows it.
    EXPECT_EQ(withoutControlCharacters(QString::fromUtf8("\xEF\xBB\xBFHel\u200Blo\u2060 wor\u200Cld\u2028next\u2029para\u200D")),
              QStringLiteral("Hello world\nnext\npara"));
    // Three people linked by two U+200D. Removing the joiners would break the one family picture
    // into three separate emoji, so the filter has to look at the neighbours of this character and
    // not only at its code.
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    EXPECT_EQ(withoutControlCharacters(family), family) << "the joiner inside an emoji sequence stays";

    // Invisible format characters a model may write: pasted, they break a word
    // so that a search no longer finds it, or turn the line around.
    const struct {
        // The soft hyphen row shows the effect: 16 characters go in and the 14 of "Programmierung"
        // come out, so a search finds the word again.
        const char *reply;
        // In the last row the text must come back identical: the no-break space stays as it is and
        // the fraction is not spelled out, so the filter removes characters but does not normalise
        // the rest.
        const char *pasted;
    } invisible[] = {
        {"Pro\u00ADgramm\u00ADierung", "Programmierung"},          // soft hyphens
        {"\u200Fabc\u200E def\u061C", "abc def"},                  // direction marks
        {"x\u2062y\u2063z\u2064w\u2061v", "xyzwv"},               // invisible operators
        {"\u206Aa\u206Fb\uFFF9c\uFFFAd\uFFFBe", "abcde"},         // deprecated and annotation controls
        {"note\U000E0001\U000E0065\U000E006E here", "note here"},  // language tags
        {"\u180Eend", "end"},                                       // Mongolian vowel separator
        {"Stra\u00DFe, caf\u00E9, \u00BD, \u2014 \u00A0ok", "Stra\u00DFe, caf\u00E9, \u00BD, \u2014 \u00A0ok"}, // visible ones stay
    };
    // The reply is added to the message because a difference in invisible characters is hard to
    // see in the values alone.
    for (const auto &c : invisible)
        EXPECT_EQ(withoutControlCharacters(QString::fromUtf8(c.reply)), QString::fromUtf8(c.pasted)) << c.reply;
    // A black flag followed by tag characters for "gbeng" and a closing tag. The same kind of tags
    // is removed after "note" above, where no flag comes before them. Each of these code points
    // takes two UTF-16 units in a QString, so the filter has to work on whole code points.
    const QString england = QString::fromUtf8("\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F");
    EXPECT_EQ(withoutControlCharacters(england), england) << "tags that spell a flag stay";
}
