#include "ui/HudContent.h"

#include <algorithm>

namespace scrivo::HudContent {

using Kind = DictationStateMachine::State::Kind;

QString title(const DictationStateMachine::State &state)
{
    switch (state.kind) {
    case Kind::recording:
        return state.isToggleMode ? QStringLiteral("Listening (Hands-Free)…") : QStringLiteral("Listening…");
    case Kind::transcribing: return QStringLiteral("Transcribing…");
    case Kind::postProcessing: return QStringLiteral("Cleaning up…");
    case Kind::inserting: return QStringLiteral("Pasting…");
    case Kind::idle: return QStringLiteral("Ready");
    }
    return {};
}

QString hint(const DictationStateMachine::State &state, PushToTalkModifier key)
{
    if (!state.isRecording())
        return {};
    return (state.isToggleMode ? QStringLiteral("Tap ") : QStringLiteral("Release ")) + key.shortName()
           + QStringLiteral(" to transcribe · Esc to cancel");
}

std::array<double, 5> barHeights(double level, bool isRecording)
{
    std::array<double, 5> heights{};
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
    wrapped[0] = metrics.elidedText(QStringLiteral("… ") + wrapped[0], Qt::ElideRight, width);
    return wrapped;
}

} // namespace scrivo::HudContent
