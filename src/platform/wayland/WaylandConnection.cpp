/*
 * Opens a private connection to the compositor, binds the globals it knows and serves compositor
 * events and posted jobs from one thread. The constructor collects the globals on the caller's
 * thread before the loop thread starts, so both sides find them filled. Other threads queue a job
 * under the lock and write to an eventfd, which wakes the loop's poll. Once the compositor goes,
 * the loop reports it and keeps running jobs until the destructor stops it.
 */
#include "platform/wayland/WaylandConnection.h"

#include "base/Logging.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>

// The layer-shell header cannot be read by a C++ compiler (an argument is named
// "namespace"); its interface description is all that is needed here.
extern "C" const struct wl_interface zwlr_layer_shell_v1_interface;

namespace scrivo {

namespace {

template<typename T>
T *bind(wl_registry *registry, uint32_t name, const wl_interface *interface, uint32_t offered, uint32_t wanted)
{
    // Binding above the offered version is a protocol error: wanting 4, an offer of 6 binds 4 and
    // an offer of 3 binds 3.
    return static_cast<T *>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto &g = *static_cast<WaylandConnection::Globals *>(data);
    // A compositor may announce several seats; the first one is kept.
    if (!std::strcmp(interface, wl_seat_interface.name) && !g.seat)
        g.seat = bind<wl_seat>(registry, name, &wl_seat_interface, version, 1);
    else if (!std::strcmp(interface, wl_compositor_interface.name))
        g.compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    else if (!std::strcmp(interface, wl_shm_interface.name))
        g.shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    else if (!std::strcmp(interface, zwlr_data_control_manager_v1_interface.name)) {
        g.dataControl = bind<zwlr_data_control_manager_v1>(registry, name, &zwlr_data_control_manager_v1_interface, version, 2);
        g.dataControlVersion = std::min(version, 2u);
    }
    else if (!std::strcmp(interface, zwlr_layer_shell_v1_interface.name))
        g.layerShell = bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 1);
    else if (!std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name))
        g.virtualKeyboard = bind<zwp_virtual_keyboard_manager_v1>(registry, name, &zwp_virtual_keyboard_manager_v1_interface, version, 1);
}

// libwayland aborts on an event whose listener entry is null, so this must exist even though it
// does nothing.
void onGlobalRemove(void *, wl_registry *, uint32_t) {}

// libwayland keeps the pointer and makes no copy, so this must outlive the registry.
const wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

} // namespace

std::shared_ptr<WaylandConnection> WaylandConnection::open()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return nullptr;
    return std::shared_ptr<WaylandConnection>(new WaylandConnection(display));
}

bool WaylandConnection::displayAnswers()
{
    // With the variable unset, wl_display_connect would try its default socket name.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    wl_display_disconnect(display);
    return true;
}

WaylandConnection::WaylandConnection(wl_display *display) : m_display(display)
{
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, &m_globals);
    // Returns after the compositor has handled the registry request, so onGlobal has run for the
    // globals it announced.
    wl_display_roundtrip(m_display);
    qCDebug(lcInsertion) << "Wayland globals: data control" << bool(m_globals.dataControl) << "virtual keyboard"
                         << bool(m_globals.virtualKeyboard) << "layer shell" << bool(m_globals.layerShell);
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_thread = std::thread([this] { run(); });
}

WaylandConnection::~WaylandConnection()
{
    {
        // Jobs still queued when the loop sees the stop are dropped unrun. The display may be
        // closed only after the join, and the last owner must not let go on the connection's
        // thread, which cannot join itself.
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    wake();
    m_thread.join();
    wl_display_disconnect(m_display);
    ::close(m_wakeFd);
}

void WaylandConnection::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_lock);
        m_jobs.push_back(std::move(job));
    }
    wake();
}

void WaylandConnection::setOnClosed(std::function<void()> handler)
{
    bool closed = false;
    {
        // Storing the handler and reading m_closed under one lock means a closing is reported
        // either by run() or below, neither missed nor reported twice.
        std::lock_guard lock(m_lock);
        m_onClosed = handler;
        closed = m_closed;
    }
    if (closed && handler)
        handler();
}

void WaylandConnection::wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
}

void WaylandConnection::run()
{
    bool connected = true;
    for (;;) {
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {wl_display_get_fd(m_display), POLLIN, 0}};
        if (connected) {
            // Reading may be prepared only while no undispatched events are queued, so those go
            // first.
            while (wl_display_prepare_read(m_display) != 0)
                wl_display_dispatch_pending(m_display);
            wl_display_flush(m_display);
            ::poll(fds, 2, -1);
            // Each successful prepare_read must be paired with a read or a cancel.
            if ((fds[1].revents & POLLIN) && wl_display_read_events(m_display) == 0)
                wl_display_dispatch_pending(m_display);
            else if (!(fds[1].revents & POLLIN))
                wl_display_cancel_read(m_display);
            if ((fds[1].revents & (POLLERR | POLLHUP)) || wl_display_get_error(m_display)) {
                qCWarning(lcInsertion) << "The connection to the Wayland compositor closed";
                // The display's descriptor also leaves the poll, which would otherwise return at
                // once forever on the hang-up.
                connected = false; // jobs still run, and fail harmlessly
                std::function<void()> onClosed;
                {
                    std::lock_guard lock(m_lock);
                    m_closed = true;
                    // Copied so that it runs without the lock and may itself call post().
                    onClosed = m_onClosed;
                }
                if (onClosed)
                    onClosed();
            }
        } else {
            ::poll(fds, 1, -1);
        }
        if (fds[0].revents & POLLIN) {
            // Resets the counter, however many wakes it holds, before the queue is taken; a job
            // posted after the swap raises it again.
            uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(m_wakeFd, &count, sizeof count);
        }
        std::deque<std::function<void()>> jobs;
        {
            std::lock_guard lock(m_lock);
            if (m_stop)
                return;
            jobs.swap(m_jobs);
        }
        for (auto &job : jobs)
            job();
        wl_display_flush(m_display);
    }
}

} // namespace scrivo
