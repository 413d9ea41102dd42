/*
 * Stands in for the tray, the notifications and start at login, recording calls in public fields
 * that a test reads or presets. Nothing reaches the real desktop. Only the autostart fake holds
 * its state in atomics; the other two keep plain fields without a lock.
 */
#pragma once

#include "appstate/Autostart.h"
#include "base/DesktopNotifications.h"
#include "ui/SystemTray.h"

#include <QStringList>

#include <atomic>
#include <mutex>

namespace scrivo::test {

// A tray that is there (or not) as the test says and keeps what it was given.
class FakeSystemTray : public SystemTray {
public:
    explicit FakeSystemTray(bool isThere = true) : available(isThere) {}
    bool isAvailable() const override { return available; }
    void show() override { shown = true; }
    bool isShown() const override { return shown; }
    void setIcon(const QIcon &) override { ++icons; }
    void setToolTip(const QString &text) override { toolTip = text; }
    void setMenu(QMenu *m) override { menu = m; }
    QRect geometry() const override { return {100, 0, 24, 24}; }
    bool showMessage(const QString &, const QString &message) override
    {
        messages << message;
        // The message is kept even when the tray is not shown; only the answer tells the
        // difference.
        return shown;
    }
    // Plays the user's click: directly connected slots have run by the time it returns.
    void click() { emit activated(); }

    bool available;
    bool shown = false;
    int icons = 0;
    QString toolTip;
    // Not owned: the fake never deletes it.
    QMenu *menu = nullptr;
    QStringList messages;
};

// Keeps every notification; answers at once.
class FakeDesktopNotifications : public DesktopNotifications {
public:
    QCoro::Task<void> show(QString message, std::chrono::milliseconds) override
    {
        messages << message;
        co_return;
    }
    QStringList messages;
};

// Start at login as a flag, from any thread.
class FakeAutostart : public Autostart {
public:
    bool isEnabled() override { return enabled; }
    void setEnabled(bool on) override
    {
        // Set before the count, so a thread that sees the new count also sees this state. Calls
        // are counted, not flips: switching on twice gives 2.
        enabled = on;
        ++changes;
    }
    DiagnosticResult check() override
    {
        return {DiagnosticResult::Level::ok, QStringLiteral("autostart"),
                enabled ? QStringLiteral("on in the test") : QStringLiteral("off in the test"), QString()};
    }
    std::atomic<bool> enabled{false};
    std::atomic<int> changes{0};
};

} // namespace scrivo::test
