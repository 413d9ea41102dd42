#pragma once

#include "ui/HudSurface.h"

namespace scrivo::test {

// Counts what the HUD hands to the compositor.
class FakeHudSurface : public HudSurface {
public:
    Kind kind() const override { return Kind::frames; }
    void present(const QImage &frame) override
    {
        ++frames;
        lastFrame = frame;
    }
    void withdraw() override { ++withdrawals; }

    int frames = 0;
    int withdrawals = 0;
    QImage lastFrame;
};

} // namespace scrivo::test
