#pragma once

#include <QImage>
#include <QWindow>

namespace scrivo {

// Platform seam for where the HUD appears: a window of ours that the platform
// keeps out of the way (X11: on every workspace, out of the task bar), frames
// handed to the compositor (a Wayland overlay layer), or nowhere, where a
// window of ours would take the keyboard from the application dictated into.
class HudSurface {
public:
    enum class Kind { window, frames, none };

    virtual ~HudSurface() = default;
    virtual Kind kind() const = 0;
    // `window`: called once the HUD's window exists.
    virtual void prepareWindow(WId window) { (void)window; }
    // `frames`: shows this frame, or takes the HUD away.
    virtual void present(const QImage &frame) { (void)frame; }
    virtual void withdraw() {}
};

class NoHudSurface : public HudSurface {
public:
    Kind kind() const override { return Kind::none; }
};

} // namespace scrivo
