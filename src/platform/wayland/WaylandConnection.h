#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_compositor;
struct wl_shm;
struct zwlr_data_control_manager_v1;
struct zwlr_layer_shell_v1;
struct zwp_virtual_keyboard_manager_v1;

namespace scrivo {

// Scrivo's own connection to the Wayland compositor, apart from Qt's, with a
// thread that reads its events and runs the jobs handed to it. Every Wayland
// object of the platform pieces lives on that thread, so the GUI thread never
// waits on the compositor's events.
class WaylandConnection {
public:
    struct Globals {
        wl_seat *seat = nullptr;
        wl_compositor *compositor = nullptr;
        wl_shm *shm = nullptr;
        zwlr_data_control_manager_v1 *dataControl = nullptr;
        uint32_t dataControlVersion = 0; // 2 and up reach the primary selection too
        zwlr_layer_shell_v1 *layerShell = nullptr;
        zwp_virtual_keyboard_manager_v1 *virtualKeyboard = nullptr;
    };

    // Connects to the compositor named by WAYLAND_DISPLAY and learns its
    // globals; none when there is no compositor.
    static std::shared_ptr<WaylandConnection> open();
    // Whether a compositor answers at $WAYLAND_DISPLAY (checked before Qt starts).
    static bool displayAnswers();
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection &) = delete;
    WaylandConnection &operator=(const WaylandConnection &) = delete;

    wl_display *display() const { return m_display; }
    const Globals &globals() const { return m_globals; }

    // Runs `job` on the connection's thread.
    void post(std::function<void()> job);
    // Runs `job` there and waits for its result (never from that thread).
    template<typename F>
    auto call(F job) -> decltype(job())
    {
        using R = decltype(job());
        auto task = std::make_shared<std::packaged_task<R()>>(std::move(job));
        std::future<R> result = task->get_future();
        post([task] { (*task)(); });
        return result.get();
    }
    bool onConnectionThread() const { return std::this_thread::get_id() == m_thread.get_id(); }
    // Called on the connection's thread once the compositor has gone (at
    // once when it already has).
    void setOnClosed(std::function<void()> handler);

private:
    explicit WaylandConnection(wl_display *display);
    void run();
    void wake();

    wl_display *m_display;
    wl_registry *m_registry = nullptr;
    Globals m_globals;
    int m_wakeFd = -1;
    std::mutex m_lock;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    bool m_closed = false;
    std::function<void()> m_onClosed;
    std::thread m_thread;
};

} // namespace scrivo
