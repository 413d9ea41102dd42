/*
 * Turns a dictation state, a meter level and the text heard so far into what a HUD shows: a title,
 * a key hint, five bar heights and the last wrapped lines. The functions keep no state between
 * calls and work from their arguments, so a caller asks again when its input changes. The
 * sentences are looked up in the "HudContent" translation context.
 */
#include "ui/HudContent.h"

#include <QCoreApplication>

#include <algorithm>

namespace scrivo::HudContent {

using Kind = DictationStateMachine::State::Kind;

QString title(const DictationStateMachine::State &state)
{
    switch (state.kind) {
    case Kind::recording:
        return state.isToggleMode ? QCoreApplication::translate("HudContent", "Listening (Hands-Free)…") : QCoreApplication::translate("HudContent", "Listening…");
    case Kind::transcribing: return QCoreApplication::translate("HudContent", "Transcribing…");
    case Kind::postProcessing: return QCoreApplication::translate("HudContent", "Cleaning up…");
    case Kind::inserting: return QCoreApplication::translate("HudContent", "Pasting…");
    case Kind::idle: return QCoreApplication::translate("HudContent", "Ready");
    }
    // Reached when no case matched; leaving out a default lets the compiler warn about a kind that
    // has no title.
    return {};
}

QString title(const DictationStateMachine::State &state, const QString &microphone)
{
    if (!state.isRecording() || microphone.isEmpty())
        return title(state);
    return state.isToggleMode ? QCoreApplication::translate("HudContent", "Listening (Hands-Free) on %1…").arg(microphone)
                              : QCoreApplication::translate("HudContent", "Listening on %1…").arg(microphone);
}

QString hint(const DictationStateMachine::State &state, const QString &keyName)
{
    if (!state.isRecording())
        return {};
    return state.isToggleMode
               ? QCoreApplication::translate("HudContent", "Tap %1 to transcribe · Esc to cancel").arg(keyName)
               : QCoreApplication::translate("HudContent", "Release %1 to transcribe · Esc to cancel").arg(keyName);
}

std::array<double, 5> barHeights(double level, bool isRecording)
{
    std::array<double, 5> heights{};
    // The floor of 6 keeps quiet bars visible: at level 0.5 the first bar is 0.5 * 24 * 0.45 =
    // 5.4, raised to 6, while the middle one is 12.
    for (std::size_t i = 0; i < heights.size(); ++i)
        heights[i] = isRecording ? std::max(level * 24.0 * barMultipliers[i], 6.0) : 6.0;
    return heights;
}

QStringList lastLines(const QString &text, const QFontMetricsF &metrics, double width, int lines)
{
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList wrapped;
    QString line;
    for (const QString &word : words) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // An empty line takes its word unmeasured, so a word wider than the panel gets a line of
        // its own instead of an empty line before it.
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            wrapped << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty())
        wrapped << line;
    for (QString &l : wrapped)
        l = metrics.elidedText(l, Qt::ElideLeft, width); // a single word wider than the panel
    if (wrapped.size() <= lines)
        return wrapped;
    wrapped = wrapped.mid(wrapped.size() - lines);
    // The mark of earlier words goes in front; words leave from the front to
    // make room, so the shown lines still read on into each other.
    QString first = wrapped[0];
    // Stops once a single word is left; the eliding below then cuts into that word if it is still
    // too wide.
    while (metrics.horizontalAdvance(QStringLiteral("… ") + first) > width && first.contains(QLatin1Char(' ')))
        first = first.section(QLatin1Char(' '), 1);
    wrapped[0] = metrics.elidedText(QStringLiteral("… ") + first, Qt::ElideLeft, width);
    return wrapped;
}

} // namespace scrivo::HudContent
