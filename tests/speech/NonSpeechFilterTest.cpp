/*
 * Feeds hand-built decoder segments to NonSpeechFilter::keptText and compares the result with the
 * exact text that should be left, which is empty where everything must go. Rows with the same
 * words but other probabilities, lengths or neighbours show what tips the decision.
 */
#include "speech/NonSpeechFilter.h"

#include <gtest/gtest.h>

using namespace scrivo;

namespace {

// The defaults describe clear speech: no sign of silence, sure words, one second. Only the end is
// set, so `seconds` serves as the segment's length.
DecodedSegment segment(const char *text, float noSpeech = 0.0f, float meanP = 0.9f, double seconds = 1.0)
{
    DecodedSegment s;
    s.text = QString::fromUtf8(text);
    s.end = Seconds(seconds);
    s.noSpeechProbability = noSpeech;
    s.meanTokenProbability = meanP;
    s.minTokenProbability = meanP;
    return s;
}

} // namespace

// What the decoder writes for sounds goes; what a person said stays, also
// when it is short or sits next to an artefact.
TEST(NonSpeechFilter, DropsArtefactsKeepsSpeech)
{
    struct Case {
        const char *name;
        std::vector<DecodedSegment> segments;
        const char *kept;
    };
    // "Thank you." shows the rules at work: alone for one second it stays at a word probability of
    // 0.9 and goes at 0.4; over 6 seconds it goes even at 0.9; after other speech it stays even at
    // 0.4.
    const Case cases[] = {
        {"blank audio", {segment(" [BLANK_AUDIO]")}, ""},
        {"bracketed sounds", {segment(" [Music]"), segment(" [BANG]"), segment("[Buzzer]")}, ""},
        {"parenthesised sounds", {segment(" (wind blowing)"), segment(" (water running)")}, ""},
        {"music signs", {segment(" ♪ ♪"), segment(" *upbeat music*")}, ""},
        {"subtitle credits", {segment(" Subtitles by the Amara.org community")}, ""},
        {"sign-off", {segment(" Thanks for watching!")}, ""},
        {"artefact inside speech", {segment(" Hello [BLANK_AUDIO] there.")}, "Hello there."},
        {"artefact segment between speech", {segment(" Call me."), segment(" [Music]"), segment(" Tomorrow.")}, "Call me. Tomorrow."},
        {"parenthesis a person dictates", {segment(" Bring the forms (both of them) tomorrow.")}, "Bring the forms (both of them) tomorrow."},
        {"whisper's no speech, unsure words", {segment(" I'm going to go.", 0.8f, 0.3f)}, ""},
        {"whisper's no speech, sure words", {segment(" Yes.", 0.8f, 0.9f)}, "Yes."},
        {"lone filler, unsure", {segment(" Thank you.", 0.1f, 0.4f)}, ""},
        {"lone you, unsure", {segment(" you", 0.1f, 0.3f)}, ""},
        {"lone filler over a long stretch", {segment(" Thank you.", 0.1f, 0.9f, 6.0)}, ""},
        {"a real thank you", {segment(" Thank you.", 0.1f, 0.9f)}, "Thank you."},
        {"a real yes", {segment(" Yes.", 0.2f, 0.7f)}, "Yes."},
        {"thank you after speech", {segment(" That is all.", 0.0f, 0.9f), segment(" Thank you.", 0.0f, 0.4f)},
         "That is all. Thank you."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Spaces count: cutting the marker out of " Hello [BLANK_AUDIO] there." must leave one
        // space between the words and none in front.
        EXPECT_EQ(NonSpeechFilter::keptText(c.segments), QString::fromUtf8(c.kept));
    }
}
