/*
 * Turns key events and the toggle shortcut into calls of the owner's start, stop and cancel
 * callbacks. Monitor events reach handleFlagsChanged() and handleKeyDown(); modifier edges then
 * pass through the state machine in processModifierTransition(), whose result perform() hands to
 * the callbacks. The double tap and the toggle shortcut share one latch, so either can end a
 * hands-free recording the other began. The monitoring and registry objects are held by reference
 * and must outlive this one, as the destructor still unregisters from them.
 */
#include "hotkeys/HotkeyManager.h"

#include "hotkeys/ShortcutText.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace scrivo {

HotkeyManager::HotkeyManager(KeyboardMonitoring &monitoring, GlobalShortcutRegistry &shortcuts, SteadyClock clock,
                             QObject *parent)
    : QObject(parent), m_monitoring(monitoring), m_shortcuts(shortcuts), m_clock(std::move(clock))
{
}

HotkeyManager::~HotkeyManager() { stop(); }

bool HotkeyManager::hasInstalledMonitors() const
{
    return m_globalFlagsMonitor || m_localFlagsMonitor || m_globalKeyMonitor || m_localKeyMonitor;
}

void HotkeyManager::start()
{
    // Dropping earlier registrations first makes a repeated start() harmless: no event is
    // delivered twice.
    stop();
    // Global handlers may arrive on another thread: they only post to ours.
    // stop() returns once no handler is under way, so `this` outlives every
    // call, and Qt drops what was posted to a destroyed object.
    auto posted = [this](void (HotkeyManager::*method)(const KeyEvent &)) {
        return [this, method](const KeyEvent &event) {
            QMetaObject::invokeMethod(this, [this, method, event] { (this->*method)(event); }, Qt::QueuedConnection);
        };
    };
    m_globalFlagsMonitor = m_monitoring.addMonitor(MonitorScope::global, KeyEvent::Kind::flagsChanged,
                                                   posted(&HotkeyManager::handleFlagsChanged));
    // Local handlers already run on the main thread, so they act at once instead of posting.
    m_localFlagsMonitor = m_monitoring.addMonitor(MonitorScope::local, KeyEvent::Kind::flagsChanged,
                                                  [this](const KeyEvent &e) { handleFlagsChanged(e); });
    m_globalKeyMonitor = m_monitoring.addMonitor(MonitorScope::global, KeyEvent::Kind::keyDown,
                                                 posted(&HotkeyManager::handleKeyDown));
    m_localKeyMonitor = m_monitoring.addMonitor(MonitorScope::local, KeyEvent::Kind::keyDown,
                                                [this](const KeyEvent &e) { handleKeyDown(e); });
    m_toggleHandler = m_shortcuts.addKeyDownHandler(toggleDictationShortcutName, [this] {
        QMetaObject::invokeMethod(this, [this] { handleToggleShortcut(); }, Qt::QueuedConnection);
    });
}

void HotkeyManager::stop()
{
    for (auto *handle : {&m_globalFlagsMonitor, &m_localFlagsMonitor, &m_globalKeyMonitor, &m_localKeyMonitor}) {
        if (*handle)
            m_monitoring.removeMonitor(**handle);
        // Clearing each handle lets stop() run again, from start() or the destructor, without
        // removing a monitor twice.
        handle->reset();
    }
    if (m_toggleHandler)
        m_shortcuts.removeKeyDownHandler(*m_toggleHandler);
    m_toggleHandler.reset();
}

// Forgets the pending first tap along with the latch, so a press right after a cancel starts a
// plain hold rather than completing a double tap.
void HotkeyManager::resetLatch()
{
    m_isToggleLatched = false;
    m_lastShortTapReleaseDate.reset();
}

// Double tap by example: press at 0 ms gives start(false), release at 100 ms gives stop(false) and
// records a short tap. A press at 300 ms comes 200 ms after that release, within the 350 ms
// window, so it latches and gives start(true). Its release gives nothing, and the next press gives
// stop(true).
HotkeyAction HotkeyManager::processModifierTransition(bool pressed, SteadyTime now)
{
    // Repeated reports of the same state are no edge. This also swallows the real release that
    // follows cancel(), which has already cleared the pressed state.
    if (pressed == m_isModifierPressed)
        return HotkeyAction::none();
    // The threshold runs from the last accepted edge; an ignored one changes no state.
    if (m_lastEdgeDate && now - *m_lastEdgeDate < keyBounceThreshold)
        return HotkeyAction::none();

    m_isModifierPressed = pressed;
    m_lastEdgeDate = now;

    if (!pressed) {
        // Letting go of the key must not end a hands-free recording.
        if (m_isToggleLatched)
            return HotkeyAction::none();
        const bool shortTap = m_lastPressDate && now - *m_lastPressDate < maxSingleTapHoldDuration;
        // Only a short press without another key counts as a first tap. A hold of exactly 300 ms
        // is already too long, and a long hold or a chord also clears any earlier tap.
        if (shortTap && !m_pressUsedInChord)
            m_lastShortTapReleaseDate = now;
        else
            m_lastShortTapReleaseDate.reset();
        m_pressUsedInChord = false;
        return HotkeyAction::stop(false);
    }

    m_pressUsedInChord = false;
    if (m_isToggleLatched) {
        m_isToggleLatched = false;
        m_lastShortTapReleaseDate.reset();
        return HotkeyAction::stop(true);
    }
    if (doubleTapToggleEnabled && m_lastShortTapReleaseDate
        && now - *m_lastShortTapReleaseDate <= doubleTapGapWindow) {
        // The tap is used up here, so a third quick press cannot count it again.
        m_lastShortTapReleaseDate.reset();
        m_lastPressDate = now;
        m_isToggleLatched = true;
        return HotkeyAction::start(true);
    }
    m_lastPressDate = now;
    return HotkeyAction::start(false);
}

void HotkeyManager::handleFlagsChanged(const KeyEvent &event)
{
    // Both Alt keys share one flag, so the key code is what tells the chosen key from its twin.
    if (event.keyCode != selectedModifier.keyCode())
        return;
    const std::uint64_t flag = selectedModifier.modifierFlag();
    // The event's own time is preferred because queued delivery would otherwise distort the tap
    // and gap lengths.
    perform(processModifierTransition((event.modifierFlags & flag) == flag, event.time.value_or(m_clock())));
}

void HotkeyManager::handleKeyDown(const KeyEvent &event)
{
    if (event.keyCode == KeyCode::escape) {
        resetLatch();
        if (onCancelRecording)
            onCancelRecording();
        return;
    }
    // Another key pressed while the hold-to-talk key is down is a chord (AltGr
    // typing "@"), not a dictation: drop the recording it started.
    if (m_isModifierPressed && !m_isToggleLatched && !m_pressUsedInChord) {
        // Set once per press, so further keys typed during the same hold do not cancel again. It
        // also keeps the coming release from counting as a tap.
        m_pressUsedInChord = true;
        m_lastShortTapReleaseDate.reset();
        if (onCancelRecording)
            onCancelRecording();
    }
}

void HotkeyManager::handleToggleShortcut()
{
    if (m_isToggleLatched) {
        m_isToggleLatched = false;
        if (onStopRecording)
            onStopRecording(true);
    } else {
        m_isToggleLatched = true;
        if (onStartRecording)
            onStartRecording(true);
    }
}

void HotkeyManager::perform(const HotkeyAction &action)
{
    if (action.kind == HotkeyAction::Kind::start && onStartRecording)
        onStartRecording(action.toggleMode);
    else if (action.kind == HotkeyAction::Kind::stop && onStopRecording)
        onStopRecording(action.toggleMode);
}

std::optional<QString> HotkeyManager::setToggleShortcut(const QString &text)
{
    // Blank text becomes the empty combination, which unbinds the shortcut; only text that fails
    // to parse is refused here.
    const auto combination = text.trimmed().isEmpty() ? std::optional(KeyCombination{}) : parseShortcut(text);
    if (!combination)
        return QCoreApplication::translate("HotkeyManager", "\"%1\" is not a shortcut Scrivo can use.").arg(text);
    QString error;
    // The registry's own message is preferred, with a general one when it gives none.
    if (!m_shortcuts.setShortcut(toggleDictationShortcutName, *combination, &error))
        return error.isEmpty() ? QCoreApplication::translate("HotkeyManager", "The shortcut %1 could not be set.").arg(text) : error;
    return std::nullopt;
}

} // namespace scrivo
