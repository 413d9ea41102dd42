#pragma once

#include "ui/FloatingHUDPanel.h"
#include "ui/HudSurface.h"

#include <QImage>
#include <QTimer>

namespace scrivo {

// The HUD where it is not a window of ours (a Wayland overlay layer): the same
// view, painted off screen while the dictation is busy, each changed frame
// handed to the surface (no more than about 30 a second, none while nothing
// changes), and withdrawn once it is idle again. The surface outlives it.
class HudFramePublisher : public FloatingHUDView {
    Q_OBJECT
public:
    HudFramePublisher(AppState &appState, HudSurface &surface);

protected:
    void contentChanged() override;

private:
    void followState();
    void publishFrame();

    HudSurface &m_surface;
    QTimer m_frames; // at most one frame in this interval, and only after a change
    bool m_publishing = false;
    QImage m_lastFrame;
};

} // namespace scrivo
