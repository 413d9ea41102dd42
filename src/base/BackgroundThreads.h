#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>

namespace scrivo {

// Threads for work nobody waits for (the rest of another program's clipboard
// transfer taken and dropped, a slow reader of ours served), kept in one
// place so that shutdown stops and joins them instead of leaving them to run
// into the process's exit. The work looks at its token at least every 100 ms
// and returns once a stop is asked for.
namespace BackgroundThreads {

void start(std::function<void(std::stop_token)> work);
// Asks every thread to stop and waits for them; later starts run as before.
void stopAll();
// Threads started and not yet ended.
std::size_t running();

// Stops them all when it goes (the application's scope).
struct StopAtEnd {
    StopAtEnd() = default;
    StopAtEnd(const StopAtEnd &) = delete;
    StopAtEnd &operator=(const StopAtEnd &) = delete;
    ~StopAtEnd() { stopAll(); }
};

} // namespace BackgroundThreads

} // namespace scrivo
