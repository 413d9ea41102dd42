/*
 * Stands in for both the key monitors and the global shortcuts, so a test can drive hotkey code
 * with no real key events. Registered handlers sit in maps by handle, and deliver() and
 * pressShortcut() call them directly, before returning to the test. Bindings are stored apart from
 * the handlers, so pressing a shortcut does not depend on setShortcut().
 */
#pragma once

#include "hotkeys/KeyboardMonitoring.h"

#include <map>
#include <vector>

namespace scrivo::test {

// Records the monitors it was asked to install and lets a test deliver events.
class FakeKeyboard : public KeyboardMonitoring, public GlobalShortcutRegistry {
public:
    struct Monitor {
        MonitorScope scope;
        KeyEvent::Kind kind;
        KeyEventHandler handler;
    };

    MonitorHandle addMonitor(MonitorScope scope, KeyEvent::Kind kind, KeyEventHandler handler) override
    {
        // The first handle is 1, and shortcuts draw on the same counter, so no number stands for
        // both a monitor and a shortcut handler.
        const MonitorHandle handle = ++m_nextHandle;
        monitors[handle] = {scope, kind, std::move(handler)};
        return handle;
    }
    void removeMonitor(MonitorHandle handle) override
    {
        // Noted even for an unknown handle, so a double removal shows up as a repeated entry.
        removed.push_back(handle);
        monitors.erase(handle);
    }
    MonitorHandle addKeyDownHandler(const QString &name, std::function<void()> handler) override
    {
        const MonitorHandle handle = ++m_nextHandle;
        shortcutHandlers[name][handle] = std::move(handler);
        return handle;
    }
    void removeKeyDownHandler(MonitorHandle handle) override
    {
        // The handle does not tell its shortcut's name, so each name's map is tried.
        for (auto &[name, handlers] : shortcutHandlers)
            handlers.erase(handle);
    }

    bool setShortcut(const QString &name, const KeyCombination &combination, QString *error) override
    {
        // A refusal leaves the name's earlier binding as it was.
        if (combination == takenCombination) {
            if (error)
                *error = QStringLiteral("taken");
            return false;
        }
        bindings[name] = combination;
        return true;
    }

    // Delivers an event to every installed monitor of that kind and scope.
    void deliver(MonitorScope scope, const KeyEvent &event)
    {
        // Iterates over a copy because a handler may add or remove monitors while it runs. One
        // removed during the delivery still gets this event.
        auto snapshot = monitors;
        for (auto &[handle, monitor] : snapshot)
            if (monitor.scope == scope && monitor.kind == event.kind)
                monitor.handler(event);
    }
    void pressShortcut(const QString &name)
    {
        auto snapshot = shortcutHandlers[name];
        for (auto &[handle, handler] : snapshot)
            handler();
    }

    std::map<MonitorHandle, Monitor> monitors;
    std::vector<MonitorHandle> removed;
    std::map<QString, std::map<MonitorHandle, std::function<void()>>> shortcutHandlers;
    std::map<QString, KeyCombination> bindings;
    KeyCombination takenCombination{0xffff, 0}; // a combination "another program" holds

private:
    MonitorHandle m_nextHandle = 0;
};

} // namespace scrivo::test
