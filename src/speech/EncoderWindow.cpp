#include "speech/EncoderWindow.h"

#include <algorithm>
#include <cmath>

namespace scrivo {

int EncoderWindow::forTranscription(std::size_t sampleCount, int encoderLayers, const std::optional<QString> &language)
{
    if (encoderLayers != 6 || language != QStringLiteral("en"))
        return 0;
    return sampleCount >= std::size_t(shortestSizedSeconds * 16000) ? positionsFor(sampleCount) : shortClipWindow;
}

int EncoderWindow::positionsFor(std::size_t sampleCount, double marginSeconds, double minimumSeconds)
{
    const double seconds = std::max(double(sampleCount) / 16000.0 + marginSeconds, minimumSeconds);
    const int needed = int(std::ceil(seconds * positionsPerSecond));
    const int rounded = (needed + granularity - 1) / granularity * granularity;
    return rounded >= fullWindow ? 0 : rounded;
}

} // namespace scrivo
