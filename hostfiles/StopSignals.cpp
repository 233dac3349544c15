#include "StopSignals.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace stopsignals {

namespace {

constexpr std::size_t PathRoom = 4096;
constexpr std::size_t Slots = 16;

struct Slot {
    std::atomic<bool> used{false};
    char path[PathRoom];
};

std::array<Slot, Slots> temporaries;
// The last output put in place, in one of two buffers, so the handler never
// reads a name half written.
char keptNames[2][PathRoom];
std::atomic<int> keptIndex{-1};
std::atomic<unsigned long> keptCount{0};
const char* programName = "";
// The HoldStops alive, and the stop signal that came while one was.
std::atomic<int> holds{0};
std::atomic<int> heldSignal{0};

bool Copy(char* to, const std::string& from) {
    if (from.size() >= PathRoom) return false;
    std::memcpy(to, from.c_str(), from.size() + 1);
    return true;
}

void Say(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n <= 0) return;
        text += n;
        left -= std::size_t(n);
    }
}

void SayNumber(unsigned long value) {
    char digits[24];
    char* at = digits + sizeof digits - 1;
    *at = '\0';
    do {
        *--at = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    Say(at);
}

const char* SignalName(int signal) {
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}

void OnStopSignal(int signal) {
    if (holds.load() > 0) {
        heldSignal.store(signal);
        return;
    }
    bool removed = false;
    for (Slot& slot : temporaries) {
        if (slot.used.load(std::memory_order_acquire)) {
            removed = ::unlink(slot.path) == 0 || removed;
        }
    }
    Say("\n");
    Say(programName);
    Say(": stopped by ");
    Say(SignalName(signal));
    Say(removed ? "; the unfinished output was removed" : "");
    const unsigned long kept = keptCount.load();
    const int last = keptIndex.load();
    if (kept == 0 || last < 0) {
        Say("; no file was written\n");
    } else {
        Say("; kept ");
        SayNumber(kept);
        Say(kept == 1 ? " finished file: '" : " finished files, the last '");
        Say(keptNames[last]);
        Say("'\n");
    }
    // Ends by the signal itself, so the parent sees what ended it.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    ::raise(signal);
}

} // namespace

void Register(const std::string& path) {
    for (Slot& slot : temporaries) {
        bool expected = false;
        // Written while free, then claimed: the handler reads claimed slots only.
        if (!slot.used.load() && Copy(slot.path, path)) {
            if (slot.used.compare_exchange_strong(expected, true, std::memory_order_release)) return;
        }
    }
}

void Forget(const std::string& path) {
    for (Slot& slot : temporaries) {
        if (slot.used.load() && path == slot.path) {
            slot.used.store(false, std::memory_order_release);
            return;
        }
    }
}

void NoteKept(const std::string& target) {
    const int next = keptIndex.load() == 0 ? 1 : 0;
    if (Copy(keptNames[next], target)) keptIndex.store(next);
    ++keptCount;
}

HoldStops::HoldStops() { ++holds; }

HoldStops::~HoldStops() {
    if (--holds == 0) {
        // raise() runs the handler in this thread before it returns.
        if (const int signal = heldSignal.exchange(0)) ::raise(signal);
    }
}

void InstallStopHandlers(const char* program) {
    programName = program;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&action.sa_mask, signal);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

} // namespace stopsignals
