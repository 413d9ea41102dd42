#pragma once

#include "base/Clock.h"
#include "hotkeys/KeyboardMonitoring.h"
#include "hotkeys/PushToTalkModifier.h"

#include <QObject>

#include <functional>
#include <optional>

namespace scrivo {

struct HotkeyAction {
    enum class Kind { start, stop, none, cancel };
    Kind kind = Kind::none;
    bool toggleMode = false;

    static HotkeyAction start(bool toggleMode) { return {Kind::start, toggleMode}; }
    static HotkeyAction stop(bool toggleMode) { return {Kind::stop, toggleMode}; }
    static HotkeyAction none() { return {}; }
    static HotkeyAction cancel() { return {Kind::cancel, false}; }
    bool operator==(const HotkeyAction &other) const
    {
        if (kind != other.kind)
            return false;
        return (kind == Kind::start || kind == Kind::stop) ? toggleMode == other.toggleMode : true;
    }
};

inline const QString toggleDictationShortcutName = QStringLiteral("toggleDictation");

// Turns raw keyboard activity into start, stop and cancel requests: hold to
// talk, double tap to latch hands-free mode, Escape to cancel, and the global
// toggle shortcut. Main thread only.
class HotkeyManager : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds keyBounceThreshold{15};
    static constexpr std::chrono::milliseconds maxSingleTapHoldDuration{300};
    static constexpr std::chrono::milliseconds doubleTapGapWindow{350};

    HotkeyManager(KeyboardMonitoring &monitoring, GlobalShortcutRegistry &shortcuts,
                  SteadyClock clock = steadyNow, QObject *parent = nullptr);
    ~HotkeyManager() override;

    PushToTalkModifier selectedModifier = PushToTalkModifier::rightOption;
    bool doubleTapToggleEnabled = true;
    std::function<void(bool toggleMode)> onStartRecording;
    std::function<void(bool toggleMode)> onStopRecording;
    std::function<void()> onCancelRecording;

    void start();
    void stop();
    // Binds the toggle shortcut from its text ("Ctrl+Alt+D"; empty unbinds).
    // Returns a message for the user when it cannot be bound.
    std::optional<QString> setToggleShortcut(const QString &text);
    void resetLatch();
    HotkeyAction processModifierTransition(bool pressed, SteadyTime now);

    // The same four gestures from another source than this keyboard monitor
    // (the control interface a compositor's key bindings call): the
    // push-to-talk key going down and up, the toggle shortcut, and Escape.
    void pressPushToTalk() { perform(processModifierTransition(true, m_clock())); }
    void releasePushToTalk() { perform(processModifierTransition(false, m_clock())); }
    void toggle() { handleToggleShortcut(); }
    // A cancel from outside also lets go of a hold begun by pressPushToTalk():
    // otherwise the next real press would be taken for a key already down.
    void cancel()
    {
        m_isModifierPressed = false;
        handleKeyDown(KeyEvent{KeyEvent::Kind::keyDown, KeyCode::escape, 0, std::nullopt});
    }

    bool isToggleLatched() const { return m_isToggleLatched; }
    bool isModifierPressed() const { return m_isModifierPressed; }
    std::optional<SteadyTime> lastShortTapReleaseDate() const { return m_lastShortTapReleaseDate; }
    bool hasInstalledMonitors() const;

private:
    void handleFlagsChanged(const KeyEvent &event);
    void handleKeyDown(const KeyEvent &event);
    void handleToggleShortcut();
    void perform(const HotkeyAction &action);

    KeyboardMonitoring &m_monitoring;
    GlobalShortcutRegistry &m_shortcuts;
    SteadyClock m_clock;

    std::optional<MonitorHandle> m_globalFlagsMonitor, m_localFlagsMonitor, m_globalKeyMonitor, m_localKeyMonitor;
    std::optional<MonitorHandle> m_toggleHandler;
    bool m_isModifierPressed = false;
    std::optional<SteadyTime> m_lastEdgeDate;
    std::optional<SteadyTime> m_lastPressDate;
    std::optional<SteadyTime> m_lastShortTapReleaseDate;
    bool m_isToggleLatched = false;
    // The held key was combined with another key (AltGr typing a character).
    bool m_pressUsedInChord = false;
};

} // namespace scrivo
