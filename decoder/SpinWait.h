// Waits until an atomic no longer holds a value: first by looking again for
// some tens of microseconds (what is waited for usually comes that soon, and
// a sleep and its wake-up take longer), then asleep until it is notified.
#pragma once

#include <atomic>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

template <typename T>
void AwaitChange(const std::atomic<T>& value, T old) {
    constexpr int SpinRounds = 4096;
    for (int round = 0; round < SpinRounds; ++round) {
        if (value.load(std::memory_order_acquire) != old) return;
#if defined(__SSE2__)
        _mm_pause();
#else
        std::this_thread::yield();
#endif
    }
    while (value.load(std::memory_order_acquire) == old) value.wait(old, std::memory_order_acquire);
}
