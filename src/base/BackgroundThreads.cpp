/*
 * Keeps the background threads in one registry behind a mutex. A thread sets its flag when its
 * work returns, and the next start or running joins and drops the flagged ones.
 */
#include "base/BackgroundThreads.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace scrivo::BackgroundThreads {

namespace {

struct Entry {
    std::shared_ptr<std::atomic<bool>> ended;
    std::jthread thread;
};

struct Registry {
    std::mutex mutex;
    std::list<Entry> threads;

    // Joins the ones that ended (at once); the caller holds the mutex.
    void reap()
    {
        // Erasing an entry destroys its jthread, which joins; with the flag set the work has
        // already returned, so this hardly waits.
        threads.remove_if([](const Entry &entry) { return entry.ended->load(); });
    }
};

// Never destroyed: threads may still be asked about while statics go.
Registry &registry()
{
    static auto *instance = new Registry;
    return *instance;
}

} // namespace

void start(std::function<void(std::stop_token)> work)
{
    Registry &r = registry();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(r.mutex);
    r.reap();
    r.threads.push_back(Entry{ended, std::jthread([work = std::move(work), ended](std::stop_token stop) {
                                  work(stop);
                                  *ended = true;
                              })});
}

void stopAll()
{
    Registry &r = registry();
    std::list<Entry> stopping;
    {
        std::lock_guard lock(r.mutex);
        // Taken out of the registry so that the joins below run without the mutex.
        stopping.swap(r.threads);
    }
    // All are asked before the first join, so they wind down side by side and not one after
    // another.
    for (Entry &entry : stopping)
        entry.thread.request_stop();
    stopping.clear(); // joins
}

std::size_t running()
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.reap();
    return r.threads.size();
}

} // namespace scrivo::BackgroundThreads
