/*
 * Converts a sample count into encoder positions.
 */
#include "speech/EncoderWindow.h"

#include <algorithm>
#include <cmath>

namespace scrivo {

int EncoderWindow::forTranscription(std::size_t sampleCount, int encoderLayers, const std::optional<QString> &language)
{
    // An unset language also differs from "en", so it gets the full window.
    if (encoderLayers != 6 || language != QStringLiteral("en"))
        return 0;
    return sampleCount >= samplesIn(shortestSized) ? positionsFor(sampleCount) : shortClipWindow;
}

int EncoderWindow::positionsFor(std::size_t sampleCount, Seconds margin, Seconds minimum)
{
    const double seconds = std::max(durationOf(sampleCount) + margin, minimum).count();
    const int needed = int(std::ceil(seconds * positionsPerSecond));
    // 4 s plus 1 s margin needs 250, giving 256; 25 s needs 1300, giving 1536 and so 0.
    const int rounded = (needed + granularity - 1) / granularity * granularity;
    return rounded >= fullWindow ? 0 : rounded;
}

} // namespace scrivo
