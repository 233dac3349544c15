// What lorvenix-cli record and play share: the ALSA sound service, a plain
// message queue as the window's thread, the audio component set up as the
// main window sets it up (8-bit mono, 44100 samples per second, no trigger)
// on the device asked for, and Ctrl-C, SIGTERM and SIGHUP turned into a stop
// request that ends the session's wait. EndBySignal ends the process by that
// signal afterwards, for a command that a stop cuts short.
#pragma once

#include "QueueMessageHost.h"
#include "SoundService.h"
#include "TAudio.h"

#include <atomic>
#include <memory>

class SoundSession {
public:
    explicit SoundSession(int device);
    ~SoundSession();
    SoundSession(const SoundSession&) = delete;
    SoundSession& operator=(const SoundSession&) = delete;

    TAudio& audio() { return *audio_; }
    // Handles the component's messages; returns after each one or a signal.
    void wait() { host_.waitForEvents(); }
    // A stop signal has arrived.
    bool stopRequested() const;
    // The stop signal that arrived (SIGINT, SIGTERM, SIGHUP), or 0.
    int stopSignal() const;

private:
    std::unique_ptr<sound::SoundService> service_;
    QueueMessageHost host_;
    std::unique_ptr<TAudio> audio_;
};

// Ends the process by signal, with its default action, so that the parent sees
// what ended it (128 + the signal's number in a shell). After the session has ended.
[[noreturn]] void EndBySignal(int signal);
