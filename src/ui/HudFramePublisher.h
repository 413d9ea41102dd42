#pragma once

#include "ui/FloatingHUDPanel.h"

#include <QImage>
#include <QTimer>

#include <functional>

namespace scrivo {

// The HUD where it is not a window of ours (a Wayland overlay layer): the same
// view, painted off screen while the dictation is busy, each changed frame
// handed to `present` (no more than about 30 a second, none while nothing
// changes), and `withdraw` once it is idle again.
class HudFramePublisher : public FloatingHUDView {
    Q_OBJECT
public:
    HudFramePublisher(AppState &appState, std::function<void(const QImage &)> present, std::function<void()> withdraw);

protected:
    void contentChanged() override;

private:
    void followState();
    void publishFrame();

    std::function<void(const QImage &)> m_present;
    std::function<void()> m_withdraw;
    QTimer m_frames; // at most one frame in this interval, and only after a change
    bool m_publishing = false;
    QImage m_lastFrame;
};

} // namespace scrivo
