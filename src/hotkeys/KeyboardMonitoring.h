#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <functional>

namespace scrivo {

// Device-independent modifier flags, derived by the platform layer from the
// set of modifier keys held (both Alt keys share `option`, for instance).
namespace ModifierFlag {
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;   // Alt
inline constexpr std::uint64_t command = 0x100000; // Super
inline constexpr std::uint64_t function = 0x800000;
} // namespace ModifierFlag

// Linux evdev key codes (X11 key codes are these + 8).
namespace KeyCode {
inline constexpr std::uint16_t escape = 1;
inline constexpr std::uint16_t leftAlt = 56;
inline constexpr std::uint16_t rightAlt = 100;
inline constexpr std::uint16_t rightSuper = 126;
inline constexpr std::uint16_t fn = 464;
} // namespace KeyCode

struct KeyEvent {
    enum class Kind { flagsChanged, keyDown };
    Kind kind;
    std::uint16_t keyCode = 0;
    std::uint64_t modifierFlags = 0;
    // When the key moved, if the platform knows; otherwise the time of handling.
    std::optional<std::chrono::steady_clock::time_point> time;
};

// Where a monitor listens: `global` sees keys typed into other applications,
// `local` keys typed into Scrivo's own windows.
enum class MonitorScope { global, local };

using MonitorHandle = std::uint64_t;
using KeyEventHandler = std::function<void(const KeyEvent &)>;

// Platform seam for keyboard monitors. Global handlers may run on any thread;
// local handlers run on the main thread. removeMonitor returns only once no
// call of that handler is under way, so what the handler uses may go then.
class KeyboardMonitoring {
public:
    virtual ~KeyboardMonitoring() = default;
    virtual MonitorHandle addMonitor(MonitorScope scope, KeyEvent::Kind kind, KeyEventHandler handler) = 0;
    virtual void removeMonitor(MonitorHandle handle) = 0;
};

// A key combination for a global shortcut, as X11 keysym + modifier flags.
struct KeyCombination {
    std::uint32_t keysym = 0;
    std::uint64_t modifierFlags = 0;
    bool isEmpty() const { return keysym == 0; }
    bool operator==(const KeyCombination &) const = default;
};

// Platform seam for named global shortcuts. Handlers are kept per name and are
// called once per press of the assigned combination, on any thread; like a
// monitor, a handler is gone once removeKeyDownHandler returns.
class GlobalShortcutRegistry {
public:
    virtual ~GlobalShortcutRegistry() = default;
    virtual MonitorHandle addKeyDownHandler(const QString &name, std::function<void()> handler) = 0;
    virtual void removeKeyDownHandler(MonitorHandle handle) = 0;
    // Binds `combination` to the named shortcut, replacing its earlier one; an
    // empty combination unbinds it. False with `error` set when another
    // program holds the combination.
    virtual bool setShortcut(const QString &name, const KeyCombination &combination, QString *error) = 0;
};

} // namespace scrivo
