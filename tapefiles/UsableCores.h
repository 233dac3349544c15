// The number of cores this process may run on: those of its CPU affinity
// (a container or taskset may allow fewer than the machine has), or what the
// standard library says where that cannot be asked. Work that spreads over
// threads asks it first, since threads that wait on each other by spinning
// run badly on fewer cores than threads.
#pragma once

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

inline int UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    return int(std::thread::hardware_concurrency());
}
