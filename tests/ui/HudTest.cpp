/*
 * Checks the HUD's text, meter bars and preview lines as plain results of HudContent, with no
 * panel or recording behind them. States are built directly and passed in, so a phase can be
 * tested without passing through those before it.
 */
#include "ui/HudContent.h"

#include <gtest/gtest.h>

#include <QFont>

using namespace scrivo;
using State = DictationStateMachine::State;

TEST(Hud, TitlesAndHintsByPhase)
{
    const SteadyTime t{};
    // Hints exist just while recording, where the key still has something to do. The texts are
    // read back with fromUtf8 because "…" and "·" take several bytes each.
    const std::tuple<State, const char *, const char *> cases[] = {
        {State::recording(t, false), "Listening…", "Release Right Alt to transcribe · Esc to cancel"},
        {State::recording(t, true), "Listening (Hands-Free)…", "Tap Right Alt to transcribe · Esc to cancel"},
        {State::transcribing(), "Transcribing…", ""},
        {State::postProcessing(QStringLiteral("x")), "Cleaning up…", ""},
        {State::inserting(QStringLiteral("x")), "Pasting…", ""},
        {State::idle(), "Ready", ""},
    };
    for (const auto &[state, title, hint] : cases) {
        EXPECT_EQ(HudContent::title(state), QString::fromUtf8(title));
        EXPECT_EQ(HudContent::hint(state, PushToTalkModifier(PushToTalkModifier::rightOption).shortName()), QString::fromUtf8(hint));
    }
    EXPECT_EQ(HudContent::hint(State::recording(t, true), QStringLiteral("Super+D")),
              QStringLiteral("Tap Super+D to transcribe · Esc to cancel"));
}

TEST(Hud, BarHeights)
{
    const auto full = HudContent::barHeights(1.0, true);
    // These are 0.45, 0.85, 1, 0.75 and 0.5 of the tallest bar, 24.
    const std::array<double, 5> expected = {10.8, 20.4, 24, 18, 12};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(full[i], expected[i], 1e-9);
    for (double h : HudContent::barHeights(0.0, true))
        EXPECT_EQ(h, 6.0);
    for (double h : HudContent::barHeights(1.0, false))
        EXPECT_EQ(h, 6.0) << "not recording: all at the floor";
    // A quarter of 24 is exactly the floor of 6, so equality holds without a tolerance; 0.26 would
    // give 6.24.
    EXPECT_EQ(HudContent::barHeights(0.25, true)[2], 6.0);
    EXPECT_GT(HudContent::barHeights(0.26, true)[2], 6.0) << "the middle bar rises above the floor past 0.25";
}

TEST(Hud, PreviewKeepsTheLastTwoLines)
{
    QFont font;
    // A size in pixels keeps the font from scaling with the screen's resolution.
    font.setPixelSize(12);
    const QFontMetricsF metrics(font);
    const double width = 300;
    EXPECT_EQ(HudContent::lastLines(QString(), metrics, width), QStringList());
    EXPECT_EQ(HudContent::lastLines(QStringLiteral("Hello there."), metrics, width), QStringList{"Hello there."});
    QString longText;
    // Numbered words make a gap or a wrong order visible. They come to 411 characters, far more
    // than two lines of 300 pixels hold.
    for (int i = 1; i <= 60; ++i)
        longText += QStringLiteral("word%1 ").arg(i);
    const QStringList lines = HudContent::lastLines(longText, metrics, width);
    // Stops here on any other count, since both lines are indexed below.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("…")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("word60")));
    // The leading ellipsis counts towards the width too.
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), width);
    // The first line gives up words at its front, not its end: the two lines
    // are the text's last words without a gap.
    const QString shown = QString(lines[0]).remove(QStringLiteral("… ")) + QLatin1Char(' ') + lines[1];
    // simplified() drops the space after word60, which the joined lines do not have.
    EXPECT_TRUE(longText.simplified().endsWith(shown)) << shown.toStdString();
}
