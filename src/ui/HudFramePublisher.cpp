#include "ui/HudFramePublisher.h"

#include "appstate/AppState.h"

#include <QPainter>

namespace scrivo {

HudFramePublisher::HudFramePublisher(AppState &appState, std::function<void(const QImage &)> present,
                                     std::function<void()> withdraw)
    : FloatingHUDView(appState), m_present(std::move(present)), m_withdraw(std::move(withdraw))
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
    if (m_publishing && !m_frames.isActive())
        m_frames.start();
}

void HudFramePublisher::followState()
{
    const bool busy = m_appState.stateMachine().state().isBusy();
    if (busy && !m_publishing) {
        m_publishing = true;
        m_lastFrame = QImage();
        publishFrame();
    } else if (!busy && m_publishing) {
        m_publishing = false;
        m_frames.stop();
        m_withdraw();
    }
}

void HudFramePublisher::publishFrame()
{
    if (!m_publishing)
        return;
    QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    if (frame == m_lastFrame)
        return;
    m_lastFrame = frame;
    m_present(frame);
}

} // namespace scrivo
