#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace scrivo::bench {

// Busy threads for the length of the measurement: the compile or video call a
// user has running while they dictate.
struct BusyLoad {
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    explicit BusyLoad(int n)
    {
        for (int i = 0; i < n; ++i)
            threads.emplace_back([this] {
                unsigned long spin = 0;
                while (!stop.load(std::memory_order_relaxed)) {
                    ++spin;
                    asm volatile("" : "+r"(spin)); // the compiler may not drop the loop
                }
            });
    }
    ~BusyLoad()
    {
        stop = true;
        for (auto &t : threads)
            t.join();
    }
};

} // namespace scrivo::bench
