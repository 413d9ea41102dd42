#pragma once

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace scrivo {

// Knows whether a password field has the keyboard, from the accessibility
// bus's focus events (AT-SPI "object:state-changed:focused"), followed on a
// thread of its own with its own GLib context, so the answer at paste time is
// immediate even on a busy machine. It never fails open: while a focus change
// is still being looked at, or the focused object's role is not known (its
// application has not answered), a paste waits at most `answerWait` and then
// counts the field as a password field. All libatspi use happens on that thread.
class AtspiFocusTracker {
public:
    explicit AtspiFocusTracker(std::chrono::milliseconds answerWait = std::chrono::milliseconds(400));
    ~AtspiFocusTracker();
    AtspiFocusTracker(const AtspiFocusTracker &) = delete;
    AtspiFocusTracker &operator=(const AtspiFocusTracker &) = delete;

    // Any thread. False when there is no accessibility bus at all (the
    // keyboard-grab check still holds then).
    bool passwordFieldFocused();
    // Any thread, without waiting: the focused object is a terminal (VTE and
    // Qt terminals say so), which pastes with Control+Shift+V.
    bool terminalFocused();
    // Any thread: up to `characters` of the text before the caret in the
    // focused field, where it offers AT-SPI's text interface (empty at its
    // start); none when it cannot be read within the answer wait, or the focus
    // is on a password field or a terminal.
    std::optional<QString> textBeforeCaret(int characters);
    // The bus answered and focus events are followed (tests).
    bool isFollowing();

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace scrivo
