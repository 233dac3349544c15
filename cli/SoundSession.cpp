#include "SoundSession.h"

#include "AlsaSoundService.h"
#include "TapeRate.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

QueueMessageHost* signalHost = nullptr;
volatile std::sig_atomic_t arrivedSignal = 0;
constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction before[std::size(StopSignals)];

void OnStopSignal(int signal) {
    arrivedSignal = signal;
    if (signalHost) signalHost->wake();
}

} // namespace

SoundSession::SoundSession(int device) : service_(CreateAlsaSoundService()) {
    audio_ = std::make_unique<TAudio>(*service_, host_);
    audio_->SetAudioDeviceID(device);
    audio_->Player().SetSampleRate(TapeRate);
    audio_->Recorder().SetSampleRate(TapeRate);
    audio_->Recorder().SetTrigLevel(0);
    audio_->Recorder().SetTriggered(false);
    signalHost = &host_;
    arrivedSignal = 0;
    // The session ends itself on a stop signal, finishing its recording; the
    // handlers it replaces come back when it ends.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(StopSignals); ++i) sigaction(StopSignals[i], &action, &before[i]);
}

SoundSession::~SoundSession() {
    audio_.reset();
    for (std::size_t i = 0; i < std::size(StopSignals); ++i) sigaction(StopSignals[i], &before[i], nullptr);
    signalHost = nullptr;
}

bool SoundSession::stopRequested() const { return arrivedSignal != 0; }

int SoundSession::stopSignal() const { return arrivedSignal; }

void EndBySignal(int signal) {
    std::fflush(nullptr);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal);
}
