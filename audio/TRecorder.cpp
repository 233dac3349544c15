#include "TRecorder.h"

#include "RecordingFile.h"
#include "TAudio.h"

#include <exception>
#include <utility>

TRecorder::TRecorder(TAudio& owner) : TAudioSettings(owner) {
    RecorderWindow = owner.Host.createWindow([this](unsigned message, std::uintptr_t wParam, std::intptr_t) {
        RecorderWindowHandler(message, wParam);
    });
}

TRecorder::~TRecorder() { RecorderWindow.reset(); }

bool TRecorder::SplitChannels() const {
    std::lock_guard<std::mutex> guard(Lock);
    return FSplitChannels;
}

void TRecorder::SetSplitChannels(bool value) {
    std::lock_guard<std::mutex> guard(Lock);
    FSplitChannels = value && Channels() == TChannels::Stereo;
}

std::uint16_t TRecorder::TrigLevel() const {
    std::lock_guard<std::mutex> guard(Lock);
    return FTrigLevel;
}

void TRecorder::SetTrigLevel(std::uint16_t value) {
    std::lock_guard<std::mutex> guard(Lock);
    FTrigLevel = value;
}

bool TRecorder::Triggered() const {
    std::lock_guard<std::mutex> guard(Lock);
    return FTriggered;
}

void TRecorder::SetTriggered(bool value) {
    std::lock_guard<std::mutex> guard(Lock);
    FTriggered = value;
}

bool TRecorder::RecordingToFile() const {
    std::lock_guard<std::mutex> guard(Lock);
    return FRecordingToFile;
}

void TRecorder::Post(unsigned message) { RecorderWindow->post(message, Session, 0); }

bool TRecorder::Open() {
    if (IsOpen) return true;
    if (!HasBuffers() && !AllocateBuffers()) {
        OwnerAudio.ErrorText = "No buffers to record into: " + OwnerAudio.ErrorText;
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(Lock);
        QueueIndex = 0;
        DoneIndex = 0;
        ++Session;
    }
    const unsigned code = OwnerAudio.Service.waveInOpen(&DeviceHandle, OwnerAudio.AudioDeviceID(), *WaveFormat,
                                                       &WaveInCallback, reinterpret_cast<std::uintptr_t>(this));
    if (code != sound::NoError) {
        Close();
        ReportWaveInError(code, "Could not open the input device for recording: ");
        return false;
    }
    IsOpen = true;
    ResetHeaders();
    for (int i = 0; i < BufferCount; ++i) {
        const unsigned prepared = OwnerAudio.Service.waveInPrepareHeader(DeviceHandle, Headers[i].get());
        if (prepared != sound::NoError) {
            Close();
            ReportWaveInError(prepared, "Error preparing header for recording: ");
            return false;
        }
    }
    if (!AddNextBuffer()) {
        OwnerAudio.ErrorText = "Error adding next input buffer";
        return false;
    }
    return true;
}

bool TRecorder::Start() {
    if (IsOpen && Started) return true;
    if (!Open()) return false;
    const unsigned code = OwnerAudio.Service.waveInStart(DeviceHandle);
    if (code != sound::NoError) {
        ReportWaveInError(code, "Error starting wave record: ");
        Close();
        return false;
    }
    for (int i = 1; i < BufferCount; ++i) {
        if (!AddNextBuffer()) {
            OwnerAudio.ErrorText = "Error adding next input buffer";
            return false;
        }
    }
    Started = true;
    std::lock_guard<std::mutex> guard(Lock);
    if (FRecordingToFile) RecordFileStarted = true;
    return true;
}

bool TRecorder::AddNextBuffer() {
    const unsigned code = OwnerAudio.Service.waveInAddBuffer(DeviceHandle, Headers[QueueIndex].get());
    if (code != sound::NoError) {
        Stop();
        ReportWaveInError(code, "Error adding input buffer");
        return false;
    }
    QueueIndex = (QueueIndex + 1) % BufferCount;
    return true;
}

bool TRecorder::Close() {
    if (!IsOpen) {
        OwnerAudio.ErrorText = "Recorder already closed";
        return true;
    }
    // A device that is gone is released all the same, so the recorder can
    // open again; the text of the failure stays.
    bool gone = false;
    sound::SoundService& service = OwnerAudio.Service;
    const unsigned reset = service.waveInReset(DeviceHandle);
    if (reset != sound::NoError) {
        OwnerAudio.ErrorText = "Error in waveInReset";
        if (!DeviceGone(reset)) return false;
        gone = true;
    }
    for (int i = 0; i < BufferCount; ++i) {
        const unsigned code = service.waveInUnprepareHeader(DeviceHandle, Headers[i].get());
        if (code != sound::NoError && !gone) {
            ReportWaveInError(code, "Error in waveInUnprepareHeader");
            if (!DeviceGone(code)) return false;
            gone = true;
        }
    }
    const unsigned closed = service.waveInClose(DeviceHandle);
    if (closed != sound::NoError && !gone) {
        OwnerAudio.ErrorText = "Error closing input device";
        if (!DeviceGone(closed)) return false;
        gone = true;
    }
    if (gone) Active = false;
    IsOpen = false;
    Started = false;
    DeviceHandle = nullptr;
    return !gone;
}

bool TRecorder::Stop() {
    {
        std::lock_guard<std::mutex> guard(Lock);
        Active = false;
    }
    const bool result = Close();
    {
        std::lock_guard<std::mutex> guard(Lock);
        FinishRecordFile();
    }
    while (Active) OwnerAudio.Host.waitForEvents();
    return result;
}

void TRecorder::FinishRecordFile() {
    const bool recording = FRecordingToFile;
    FRecordingToFile = false;
    if (!recording || !RecordFile.isOpen()) return;
    if (!std::exchange(RecordFileStarted, false)) {
        RecordFile.discard();
        return;
    }
    try {
        recording::Finish(RecordFile.file());
        RecordFile.commit();
    } catch (...) {
        RecordFile.discard();
        throw;
    }
}

void TRecorder::RecordToFile(const std::string& FileName, const TStream* LeftStream, const TStream* RightStream) {
    // Under the lock throughout: no filled buffer reaches a file that is half made.
    std::lock_guard<std::mutex> guard(Lock);
    FinishRecordFile();
    if (FileName.empty()) return;
    RecordFile.create(FileName);
    BinaryFile& file = RecordFile.file();
    try {
        recording::WriteHeader(file, Channels(), SampleRate(), BitsPerSample());
        if (!LeftStream) {
            FRecordingToFile = true;
            RecordFileStarted = Started;
            return;
        }
        if (RightStream && RightStream->size() == LeftStream->size()) {
            recording::WriteInterleaved(file, *LeftStream, *RightStream, BitsPerSample());
        } else {
            file.write(LeftStream->data(), LeftStream->size());
        }
        recording::Finish(file);
        RecordFile.commit();
    } catch (...) {
        RecordFile.discard();
        throw;
    }
}

bool TRecorder::CheckTrigger(const std::uint8_t* buffer, std::uint16_t n) {
    if (FTriggered || n == 0) return FTriggered;
    // Sample and level both as signed 16-bit numbers.
    const auto level = std::int16_t(FTrigLevel);
    if (BitsPerSample() == TBPS::_8) {
        for (std::uint16_t i = 0; i < n && !FTriggered; ++i) FTriggered = std::int16_t(buffer[i]) >= level;
    } else {
        for (std::uint16_t i = 0; i < n / 2 && !FTriggered; ++i) {
            const auto sample = std::int16_t(buffer[2 * i] | buffer[2 * i + 1] << 8);
            FTriggered = sample >= level;
        }
    }
    return FTriggered;
}

void TRecorder::SplitStereo(std::uint8_t* LP, std::uint8_t* RP, std::uint16_t& n) const {
    if (n == 0) return;
    n = std::uint16_t(n / 2);
    // Left samples move forward within LP: each is read before its place is written.
    const std::size_t sample = BitsPerSample() == TBPS::_16 ? 2 : 1;
    for (std::size_t frame = 0; frame < n / sample; ++frame) {
        const std::uint8_t* from = LP + 2 * sample * frame;
        for (std::size_t b = 0; b < sample; ++b) RP[sample * frame + b] = from[sample + b];
        for (std::size_t b = 0; b < sample; ++b) LP[sample * frame + b] = from[b];
    }
}

void TRecorder::WaveInCallback(sound::WaveInHandle, unsigned message, std::uintptr_t instance, std::uintptr_t,
                               std::uintptr_t) {
    auto* self = reinterpret_cast<TRecorder*>(instance);
    if (!self->FollowDevice(message, sound::WaveInOpened, sound::WaveInClosed) && message == sound::WaveInData)
        self->FilledBuffer();
}

void TRecorder::FilledBuffer() {
    std::unique_lock<std::mutex> lock(Lock);
    if (!Active) return;
    std::uint8_t* LP = Buffers[DoneIndex].get();
    std::uint8_t* RP = SplitBuffers[DoneIndex].get();
    const sound::WaveHeader& header = *Headers[DoneIndex];
    auto n = std::uint16_t(header.bytesRecorded);
    if (header.flags & sound::HeaderOverrun) Post(InputLost);
    if (CheckTrigger(LP, n)) {
        if (FRecordingToFile) {
            try {
                RecordFile.file().write(LP, n);
            } catch (const std::exception& error) {
                if (PendingFailure.empty()) {
                    PendingFailure = std::string("Recording stopped: ") + error.what();
                    Post(Failed);
                }
            }
        }
        if (OwnerAudio.OnRecord) {
            const bool split = FSplitChannels;
            if (split) SplitStereo(LP, RP, n);
            // The handler runs without the lock: the buffer stays ours until it is requeued below.
            lock.unlock();
            OwnerAudio.OnRecord(this, LP, split ? RP : nullptr, n);
            lock.lock();
        }
    }
    if (n > 0) {
        Post(sound::WaveInData);
        DoneIndex = (DoneIndex + 1) % BufferCount;
    } else if (Active && PendingFailure.empty()) {
        // An empty buffer while recording: the device delivers no more.
        PendingFailure = DeviceStoppedText;
        Post(Failed);
    }
}

void TRecorder::RecorderWindowHandler(unsigned message, std::uintptr_t session) {
    std::string failure;
    {
        std::lock_guard<std::mutex> guard(Lock);
        if (message == Failed) failure = std::exchange(PendingFailure, std::string());
        if (session != Session) return;
    }
    switch (message) {
    case sound::WaveInData:
        if (!IsOpen) break;
        try {
            if (!AddNextBuffer()) FailOutsideCall("Recording stopped: " + OwnerAudio.ErrorText);
        } catch (const std::exception& error) {
            // The failed requeue stopped the recorder, and finishing the file failed.
            FailOutsideCall(std::string("Recording stopped: ") + error.what());
        }
        break;
    case InputLost:
        if (OwnerAudio.OnError) OwnerAudio.OnError(InputLostText);
        break;
    case Failed:
        if (IsOpen) FailOutsideCall(failure);
        break;
    default:
        break;
    }
}

void TRecorder::FailOutsideCall(const std::string& text) {
    std::string shown = text;
    try {
        Stop();
    } catch (const std::exception& error) {
        // A full disk fails the finish as it failed the write: its cause is said once.
        const std::string finish = error.what();
        shown += text.find(finish) == std::string::npos ? "; " + finish : "; the file could not be finished either";
    }
    OwnerAudio.ErrorText = shown;
    if (OwnerAudio.OnError) OwnerAudio.OnError(shown);
}
