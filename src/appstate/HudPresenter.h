#pragma once

namespace scrivo {

// How the pipeline shows and hides the floating HUD.
class HudPresenter {
public:
    virtual ~HudPresenter() = default;
    virtual void showNearBottomCenter() = 0;
    virtual void hide() = 0;
};

} // namespace scrivo
