#include "speech/EncoderWindow.h"

#include <gtest/gtest.h>

using namespace scrivo;

namespace {
constexpr std::size_t seconds(double s) { return std::size_t(s * 16000); }
const std::optional<QString> english = QStringLiteral("en");
} // namespace

TEST(EncoderWindow, CoversTheAudioAndMarginInWholeBlocks)
{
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

TEST(EncoderWindow, SizedOnlyWhereAccuracyWasMeasuredToHold)
{
    EXPECT_EQ(EncoderWindow::forTranscription(seconds(3), 6, english), 256) << "base, English";
    EXPECT_EQ(EncoderWindow::forTranscription(seconds(3), 4, english), 0) << "tiny lost words";
    EXPECT_EQ(EncoderWindow::forTranscription(seconds(3), 6, QStringLiteral("de")), 0) << "other languages lost words";
    EXPECT_EQ(EncoderWindow::forTranscription(seconds(3), 6, std::nullopt), 0) << "detection sees the full window";
    EXPECT_EQ(EncoderWindow::forTranscription(seconds(3), 12, english), 0) << "not measured";
    EXPECT_EQ(EncoderWindow::forTranscription(seconds(2.9), 6, english), 0) << "short phrases lost their last word";
}
