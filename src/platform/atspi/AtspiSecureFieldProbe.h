#pragma once

#include "insertion/SecureFieldProbe.h"
#include "platform/atspi/AtspiFocusTracker.h"

#include <memory>

namespace scrivo {

// A password field as the accessibility bus reports the focus.
class AtspiSecureFieldProbe : public SecureFieldProbe {
public:
    explicit AtspiSecureFieldProbe(std::shared_ptr<AtspiFocusTracker> focus) : m_focus(std::move(focus)) {}
    bool passwordFieldFocused() override { return m_focus->passwordFieldFocused(); }

private:
    std::shared_ptr<AtspiFocusTracker> m_focus;
};

} // namespace scrivo
