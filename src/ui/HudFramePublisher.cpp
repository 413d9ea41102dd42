/*
 * Renders the HUD widget into images and hands them to a surface. A state change starts or ends
 * publishing; content changes in between start a single-shot timer whose timeout renders the next
 * frame.
 */
#include "ui/HudFramePublisher.h"

#include "appstate/AppState.h"

#include <QPainter>

namespace scrivo {

HudFramePublisher::HudFramePublisher(AppState &appState, HudSurface &surface)
    : FloatingHUDView(appState), m_surface(surface)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DontShowOnScreen); // painted for the compositor, never shown by Qt
    m_frames.setInterval(33);
    m_frames.setSingleShot(true);
    connect(&m_frames, &QTimer::timeout, this, &HudFramePublisher::publishFrame);
    connect(&appState, &AppState::stateChanged, this, &HudFramePublisher::followState);
}

void HudFramePublisher::contentChanged()
{
    // A running timer is left alone, so a stream of changes can't keep postponing the frame.
    if (m_publishing && !m_frames.isActive())
        m_frames.start();
}

void HudFramePublisher::followState()
{
    const bool busy = m_appState.stateMachine().state().isBusy();
    if (busy && !m_publishing) {
        m_publishing = true;
        // Forgets the last frame, so the first one of this dictation is presented even when it
        // looks the same.
        m_lastFrame = QImage();
        publishFrame();
    } else if (!busy && m_publishing) {
        m_publishing = false;
        m_frames.stop();
        m_surface.withdraw();
    }
}

void HudFramePublisher::publishFrame()
{
    if (!m_publishing)
        return;
    QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so the frame stays transparent behind
    // the content.
    render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    if (frame == m_lastFrame)
        return;
    m_lastFrame = frame;
    m_surface.present(frame);
}

} // namespace scrivo
