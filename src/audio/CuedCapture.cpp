/*
 * Wraps another capture so that recording starts once a start cue has played and an end cue
 * follows its close. While the start cue plays, a stop or cancel for that session only marks it
 * abandoned and does not reach the inner capture. A session started without a cue gets no end cue
 * either.
 */
#include "audio/CuedCapture.h"

namespace scrivo {

CuedCapture::CuedCapture(std::shared_ptr<AudioCapturing> capture, std::shared_ptr<FeedbackSounds> sounds,
                         std::function<bool()> enabled)
    : m_capture(std::move(capture)), m_sounds(std::move(sounds)), m_enabled(std::move(enabled))
{
}

QCoro::Task<void> CuedCapture::startCapture(std::uint64_t sessionID)
{
    if (m_enabled()) {
        m_cueing = sessionID;
        m_abandoned = false;
        QCoro::Task<void> cue = m_tasks(m_sounds->play(FeedbackSounds::Cue::recordingStarts));
        co_await cue;
        // Other calls can run during the await. If a newer startCapture has put its own id into
        // m_cueing, this one gives up and leaves that id in place.
        const bool abandoned = m_cueing != sessionID || m_abandoned;
        if (m_cueing == sessionID)
            m_cueing.reset();
        if (abandoned)
            co_return; // stopped, cancelled or replaced while the cue played: nothing to open
        m_cued = sessionID;
    } else {
        m_cued.reset();
    }
    QCoro::Task<void> starting = m_tasks(m_capture->startCapture(sessionID));
    co_await starting;
}

bool CuedCapture::abandonsCueing(std::optional<std::uint64_t> sessionID)
{
    // Without an id, the call applies to whichever session is cueing.
    if (!m_cueing || (sessionID && *sessionID != *m_cueing))
        return false;
    m_abandoned = true;
    return true;
}

void CuedCapture::playEndCue()
{
    m_cued.reset();
    m_sounds->play(FeedbackSounds::Cue::recordingEnds); // after the stream has closed; nobody waits for it
}

QCoro::Task<std::vector<float>> CuedCapture::stopCapture(std::optional<std::uint64_t> sessionID)
{
    if (abandonsCueing(sessionID))
        co_return std::vector<float>();
    QCoro::Task<std::vector<float>> stopping = m_tasks(m_capture->stopCapture(sessionID));
    std::vector<float> samples = co_await stopping;
    // Stopping some other session leaves m_cued alone, so the cued recording still gets its end
    // cue later.
    if (m_cued && (!sessionID || *sessionID == *m_cued))
        playEndCue();
    co_return samples;
}

QCoro::Task<void> CuedCapture::cancelCapture(std::optional<std::uint64_t> sessionID)
{
    if (abandonsCueing(sessionID))
        co_return;
    QCoro::Task<void> cancelling = m_tasks(m_capture->cancelCapture(sessionID));
    co_await cancelling;
    if (m_cued && (!sessionID || *sessionID == *m_cued))
        playEndCue();
}

} // namespace scrivo
