// The number of cores this process may run on: those of its CPU affinity
// (a container or taskset may allow fewer than the machine has), or what the
// standard library says where that cannot be asked; at most LORVENIX_THREADS
// when that is set (1: everything on the calling thread, as the fuzz targets
// run, so that each input takes the same path). Work that spreads over
// threads asks it first, since threads that wait on each other by spinning
// run badly on fewer cores than threads.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

inline int UsableCores() {
    int cores = int(std::thread::hardware_concurrency());
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
#endif
    if (const char* cap = std::getenv("LORVENIX_THREADS"); cap && std::atoi(cap) > 0) cores = std::min(cores, std::atoi(cap));
    return cores;
}
