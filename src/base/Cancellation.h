/*
 * Carries a cancel request from a source to the code that watches its tokens, through one shared
 * state guarded by a mutex. A token can be polled or given a callback; the registration it returns
 * takes the callback out again when destroyed. The registration holds the state weakly, so it does
 * not keep it alive.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace scrivo {

namespace detail {
struct CancellationState {
    std::mutex mutex;
    bool cancelled = false;
    int nextId = 0;
    std::map<int, std::function<void()>> callbacks;
};
} // namespace detail

// Keeps a cancellation callback registered for as long as it lives.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, int id) : m_state(std::move(state)), m_id(id) {}
    CancellationRegistration(CancellationRegistration &&other) noexcept { *this = std::move(other); }
    CancellationRegistration &operator=(CancellationRegistration &&other) noexcept
    {
        // Drops the callback held so far, which would otherwise stay registered with no owner to
        // remove it.
        reset();
        m_state = std::move(other.m_state);
        m_id = other.m_id;
        other.m_state.reset();
        return *this;
    }
    ~CancellationRegistration() { reset(); }
    void reset()
    {
        // Once the source and all tokens are gone the state is gone too, and there is nothing to
        // remove.
        if (auto state = m_state.lock()) {
            std::lock_guard lock(state->mutex);
            state->callbacks.erase(m_id);
        }
        m_state.reset();
    }

private:
    std::weak_ptr<detail::CancellationState> m_state;
    int m_id = -1;
};

// The observing side of a cancellation. A default token is never cancelled.
class CancellationToken {
public:
    CancellationToken() = default;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : m_state(std::move(state)) {}

    bool isCancelled() const
    {
        if (!m_state)
            return false;
        std::lock_guard lock(m_state->mutex);
        return m_state->cancelled;
    }

    // Runs `callback` once on cancellation (at once if already cancelled).
    [[nodiscard]] CancellationRegistration onCancel(std::function<void()> callback) const
    {
        // Without a state there is nothing to cancel, so the callback is dropped unrun.
        if (!m_state)
            return {};
        {
            std::lock_guard lock(m_state->mutex);
            if (!m_state->cancelled) {
                const int id = m_state->nextId++;
                m_state->callbacks.emplace(id, std::move(callback));
                return CancellationRegistration(m_state, id);
            }
        }
        // Reached only when already cancelled, with the lock released: the callback runs in the
        // caller's thread and may use the token itself.
        callback();
        return {};
    }

private:
    std::shared_ptr<detail::CancellationState> m_state;
};

class CancellationSource {
public:
    CancellationSource() : m_state(std::make_shared<detail::CancellationState>()) {}
    CancellationToken token() const { return CancellationToken(m_state); }
    bool isCancelled() const { return token().isCancelled(); }
    void cancel()
    {
        std::map<int, std::function<void()>> callbacks;
        {
            std::lock_guard lock(m_state->mutex);
            // A second cancel finds the flag set and returns, so no callback runs twice.
            if (m_state->cancelled)
                return;
            m_state->cancelled = true;
            callbacks.swap(m_state->callbacks);
        }
        // Run outside the lock, in order of registration; a callback that resets a registration or
        // asks the token would otherwise deadlock on the mutex.
        for (auto &[id, callback] : callbacks)
            callback();
    }

private:
    std::shared_ptr<detail::CancellationState> m_state;
};

} // namespace scrivo
