// Tracks the bytes that the program holds on the heap, so a benchmark can show
// that a command's memory does not grow with the length of the tape: the
// blocks of every thread, the command's workers too. Replaces the global
// operator new and delete: include it from one source file of a benchmark
// executable only. Each block carries its size in front of it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <atomic>
#include <new>

namespace heapuse {

inline std::atomic<std::size_t> Live{0};
inline std::atomic<std::size_t> Peak{0};
constexpr std::size_t Front = alignof(std::max_align_t);

// The most bytes held at once while work() ran, beyond those held before it.
template <class Work>
std::size_t PeakDuring(Work&& work) {
    const std::size_t before = Live;
    Peak = before;
    work();
    return Peak - before;
}

} // namespace heapuse

// gcc inlines these into callers and then misjudges the block in front of the pointer.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif

void* operator new(std::size_t size) {
    char* block = static_cast<char*>(std::malloc(size + heapuse::Front));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t live = heapuse::Live += size;
    for (std::size_t peak = heapuse::Peak; live > peak && !heapuse::Peak.compare_exchange_weak(peak, live);) {
    }
    return block + heapuse::Front;
}

void operator delete(void* pointer) noexcept {
    if (!pointer) return;
    char* block = static_cast<char*>(pointer) - heapuse::Front;
    heapuse::Live -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }
