/*
 * Tests how much of the encoder's window is used for a clip. positionsFor does the arithmetic from
 * sample count to positions, and forTranscription decides whether that shortened size may be used
 * for a given model and language. In both, 0 stands for the full window.
 */
#include "base/Samples.h"
#include "speech/EncoderWindow.h"

#include <gtest/gtest.h>

using namespace scrivo;

namespace {
constexpr std::size_t seconds(double s) { return std::size_t(s * samplesPerSecond); }
const std::optional<QString> english = QStringLiteral("en");
} // namespace

TEST(EncoderWindow, CoversTheAudioAndMarginInWholeBlocks)
{
    // Positions run at 50 per second and one second of margin is added before rounding up to a
    // multiple of 256. So 4.1 s gives 5.1 × 50 = 255 and fits one block, while 4.2 s gives 260 and
    // needs two.
    struct Case {
        double audio;
        int positions;
    } cases[] = {
        {0.3, 256},   // 1.3 s with the margin: one block
        {4.1, 256},   // 5.1 s = 255 positions
        {4.2, 512},   // 5.2 s = 260 positions: the next block
        {19.0, 1024}, // 20 s = 1000 positions
        {24.6, 1280}, // 25.6 s = 1280 positions exactly
        {24.7, 0},    // would round to 1536, past the 1500 of the full window
        {45.0, 0},    // longer than one window
    };
    for (const Case &c : cases)
        EXPECT_EQ(EncoderWindow::positionsFor(seconds(c.audio)), c.positions) << c.audio << " s";
}

TEST(EncoderWindow, ShortensTheWindowOnlyWhereAccuracyWasMeasuredToHold)
{
    // `layers` tells the models apart: 4 for tiny, 6 for base. The first two rows fix the limit:
    // from 3.0 s the window follows the audio, (3 + 1) × 50 = 200 rounded up to 256, and just
    // below it the fixed shortClipWindow applies.
    struct Case {
        double audio;
        int layers;
        std::optional<QString> language;
        int positions;
        const char *why;
    } cases[] = {
        {3.0, 6, english, 256, "base, English: sized to the audio"},
        {2.9, 6, english, EncoderWindow::shortClipWindow, "shorter clips repeat themselves in a sized window"},
        {0.5, 6, english, EncoderWindow::shortClipWindow, "a one-word answer"},
        {2.0, 4, english, 0, "tiny repeats itself in any shortened window"},
        {3.0, 4, english, 0, "tiny lost words"},
        {2.0, 6, QStringLiteral("de"), 0, "other languages lost words"},
        {3.0, 6, std::nullopt, 0, "detection sees the full window"},
        {2.0, 6, std::nullopt, 0, "detection sees the full window"},
        {3.0, 12, english, 0, "not measured"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EncoderWindow::forTranscription(seconds(c.audio), c.layers, c.language), c.positions) << c.why << ", " << c.audio << " s";
}
