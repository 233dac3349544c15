#include "TPlayer.h"

#include "PlayableWav.h"
#include "RecordingFile.h"
#include "TAudio.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

TPlayer::TPlayer(TAudio& owner) : TAudioSettings(owner) {
    RefillWindow = owner.Host.createWindow([this](unsigned message, std::uintptr_t wParam, std::intptr_t) {
        RefillWindowHandler(message, wParam);
    });
    CloseWindow = owner.Host.createWindow([this](unsigned message, std::uintptr_t wParam, std::intptr_t) {
        CloseWindowHandler(message, wParam);
    });
}

TPlayer::~TPlayer() {
    CloseWindow.reset();
    RefillWindow.reset();
}

bool TPlayer::Open() {
    if (IsOpen) return true;
    if (!HasBuffers() && !AllocateBuffers()) {
        OwnerAudio.ErrorText = "No buffers to play from: " + OwnerAudio.ErrorText;
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(Lock);
        QueueIndex = 0;
        QueuedCount = 0;
        DoneIndex = 1;
        CloseRequested = false;
        ++Session;
    }
    CloseFailed = false;
    const unsigned code = OwnerAudio.Service.waveOutOpen(&DeviceHandle, OwnerAudio.AudioDeviceID(), *WaveFormat,
                                                        &WaveOutCallback, reinterpret_cast<std::uintptr_t>(this));
    if (code != sound::NoError) {
        ReportWaveOutError(code, "Could not open the output device for playing: ");
        return false;
    }
    IsOpen = true;
    ResetHeaders();
    return true;
}

bool TPlayer::QueueNextBuffer() {
    if (!SpoolFile.isOpen()) return true;
    const std::int64_t end = SpoolFile.position();
    SpoolFile.seek(SpoolPosition);
    std::uint8_t* buffer = Buffers[QueueIndex].get();
    std::size_t n = SpoolFile.readSome(buffer, BufferBytes);
    if (n == 0 && LoopsLeft > 0) {
        --LoopsLeft;
        SpoolFile.seek(0);
        n = SpoolFile.readSome(buffer, BufferBytes);
    }
    SpoolPosition = std::uint32_t(SpoolFile.position());
    SpoolFile.seek(end);
    if (n == 0) {
        SpoolFile.close(); // PLAY.TMP stays on disk
        return true;
    }
    sound::WaveHeader* header = Headers[QueueIndex].get();
    header->bufferLength = std::uint32_t(n);
    header->flags = 0;
    header->loops = 0;
    bool ranDry = false;
    {
        std::lock_guard<std::mutex> guard(Lock);
        unsigned code = OwnerAudio.Service.waveOutPrepareHeader(DeviceHandle, header);
        if (code == sound::NoError) code = OwnerAudio.Service.waveOutWrite(DeviceHandle, header);
        if (code != sound::NoError) {
            ReportWaveOutError(code, "");
            // A device that is gone takes no more: the playback ends with what is queued.
            if (DeviceGone(code)) SpoolFile.close();
            return false;
        }
        if (CloseRequested) {
            // The close was asked for when the queue ran dry, before this
            // refill: the playback goes on.
            ResumeAfterRunningDry();
            ranDry = true;
        }
        QueueIndex = (QueueIndex + 1) % BufferCount;
        ++QueuedCount;
    }
    if (ranDry && OwnerAudio.OnBufferPlayed) OwnerAudio.OnBufferPlayed(this);
    return true;
}

void TPlayer::WaveOutCallback(sound::WaveOutHandle, unsigned message, std::uintptr_t instance, std::uintptr_t,
                              std::uintptr_t) {
    auto* self = reinterpret_cast<TPlayer*>(instance);
    if (!self->FollowDevice(message, sound::WaveOutOpened, sound::WaveOutClosed) && message == sound::WaveOutDone)
        self->BufferDone();
}

void TPlayer::BufferDone() {
    {
        std::lock_guard<std::mutex> guard(Lock);
        if (!Active) return;
        if (DoneIndex == QueueIndex) {
            // The only buffer still queued: the playback ends.
            if (!CloseRequested) {
                CloseRequested = true;
                CloseWindow->post(sound::WaveOutClosed, Session, 0);
            }
            return;
        }
        RefillWindow->post(sound::WaveOutDone, Session, 0);
        DoneIndex = (DoneIndex + 1) % BufferCount;
        --QueuedCount;
    }
    if (OwnerAudio.OnBufferPlayed) OwnerAudio.OnBufferPlayed(this);
}

bool TPlayer::CurrentSession(std::uintptr_t session) const {
    std::lock_guard<std::mutex> guard(Lock);
    return session == Session;
}

void TPlayer::RefillWindowHandler(unsigned message, std::uintptr_t session) {
    if (message != sound::WaveOutDone || !CurrentSession(session) || !IsOpen) return;
    std::string failure;
    try {
        if (!QueueNextBuffer()) {
            failure = (SpoolFile.isOpen() ? "Playback: a block could not be queued and is missing:"
                                          : "Playback ended early:") +
                      OwnerAudio.ErrorText;
        }
    } catch (const std::exception& error) {
        SpoolFile.close();
        failure = std::string("Playback ends early: ") + error.what();
    }
    if (!failure.empty() && OwnerAudio.OnError) OwnerAudio.OnError(failure);
}

void TPlayer::ResumeAfterRunningDry() {
    CloseRequested = false;
    DoneIndex = (DoneIndex + 1) % BufferCount;
    --QueuedCount;
    RefillWindow->post(sound::WaveOutDone, Session, 0);
}

bool TPlayer::SpoolHasMore() {
    return SpoolFile.isOpen() && (LoopsLeft > 0 || std::int64_t(SpoolPosition) < SpoolFile.size());
}

void TPlayer::CloseWindowHandler(unsigned message, std::uintptr_t session) {
    if (message != sound::WaveOutClosed || !CurrentSession(session)) return;
    bool more = false;
    {
        std::lock_guard<std::mutex> guard(Lock);
        if (!CloseRequested) return; // a refill came after the request: the playback goes on
        // The device played all it had before the refills came, and this
        // request was posted when it ran dry: while the spool holds more, the
        // playback goes on, whether refills still wait or not. (Nothing is at
        // the device while the request stands, so no completion comes between.)
        more = SpoolHasMore();
        if (more) ResumeAfterRunningDry();
    }
    if (more) {
        if (OwnerAudio.OnBufferPlayed) OwnerAudio.OnBufferPlayed(this);
        return;
    }
    Close();
    if (CloseFailed && OwnerAudio.OnError) OwnerAudio.OnError(OwnerAudio.ErrorText);
}

void TPlayer::Close() {
    if (!IsOpen) {
        OwnerAudio.ErrorText = "Player already closed";
        return;
    }
    // A device that is gone is released all the same, so the player can open again.
    bool gone = false;
    sound::SoundService& service = OwnerAudio.Service;
    for (int i = 0; i < BufferCount; ++i) {
        const unsigned code = service.waveOutUnprepareHeader(DeviceHandle, Headers[i].get());
        if (code != sound::NoError && !gone) {
            ReportWaveOutError(code, "Error unpreparing header for playing: ");
            CloseFailed = !DeviceGone(code);
            if (CloseFailed) return;
            gone = true;
        }
    }
    const unsigned closed = service.waveOutClose(DeviceHandle);
    if (closed != sound::NoError && !gone) {
        ReportWaveOutError(closed, "Error closing output device: ");
        CloseFailed = !DeviceGone(closed);
        if (CloseFailed) return;
        gone = true;
    }
    if (gone) Active = false;
    IsOpen = false;
    DeviceHandle = nullptr;
    // A closed player feeds nothing: a spool still open (Close called during a playback) is released.
    SpoolFile.close();
    if (FormatSaved) RestoreFormat();
    if (OwnerAudio.OnPlayed) OwnerAudio.OnPlayed(this);
}

void TPlayer::RestoreFormat() {
    SetChannels(SavedChannels);
    SetSampleRate(SavedSampleRate);
    SetBitsPerSample(SavedBitsPerSample);
    FormatSaved = false;
}

void TPlayer::CloseIfIdle() {
    if (!IsOpen) return;
    {
        std::lock_guard<std::mutex> guard(Lock);
        if (QueuedCount > 0 || CloseRequested) return;
    }
    SpoolFile.close();
    Close();
}

void TPlayer::Stop() {
    if (!IsOpen) {
        OwnerAudio.ErrorText = "Player already closed";
        return;
    }
    if (SpoolFile.isOpen()) {
        SpoolFile.close();
        {
            std::lock_guard<std::mutex> guard(Lock);
            QueueIndex = DoneIndex; // the next completion is taken as the last
        }
        OwnerAudio.ErrorText.clear();
    }
    bool requested = false;
    bool idle = false;
    {
        std::lock_guard<std::mutex> guard(Lock);
        requested = CloseRequested;
        idle = QueuedCount == 0;
    }
    if (!requested) {
        const unsigned code = OwnerAudio.Service.waveOutReset(DeviceHandle);
        if (code != sound::NoError) {
            OwnerAudio.ErrorText = "Error in waveOutReset";
            if (!DeviceGone(code)) return;
            idle = true;
        }
        // Nothing was at the service: no completion will ask for the close.
        if (idle) Close();
    }
    while (Active && IsOpen && !CloseFailed) OwnerAudio.Host.waitForEvents();
}

void TPlayer::WaitForClose() {
    while (IsOpen && !CloseFailed) OwnerAudio.Host.waitForEvents();
}

namespace {

// PLAY.TMP, emptied once this player holds it alone; its lock goes when it is closed.
std::FILE* OpenSharedSpool() {
    const int fd = ::open(TPlayer::SpoolName, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) RaiseFileError("create", TPlayer::SpoolName, errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err != EWOULDBLOCK) RaiseFileError("lock", TPlayer::SpoolName, err);
        std::error_code ec;
        const std::string folder = std::filesystem::current_path(ec).string();
        throw IoError(std::string("I/O error: cannot play now: the spool file ") + TPlayer::SpoolName + " in '" +
                      folder + "' feeds another playback; wait until it has ended, or play from another folder");
    }
    std::FILE* stream = ::ftruncate(fd, 0) == 0 ? ::fdopen(fd, "w+b") : nullptr;
    if (!stream) {
        const int err = errno;
        ::close(fd);
        RaiseFileError("create", TPlayer::SpoolName, err);
    }
    return stream;
}

// An unnamed file in memory (in the temporary folder where memory files are not to be had).
std::FILE* OpenPrivateSpool() {
    const int fd = ::memfd_create("lorvenix-play-spool", MFD_CLOEXEC);
    std::FILE* stream = fd >= 0 ? ::fdopen(fd, "w+b") : std::tmpfile();
    if (!stream && fd >= 0) ::close(fd);
    if (!stream) RaiseFileError("create", "the playback's spool", errno);
    return stream;
}

} // namespace

void TPlayer::CreateSpool(std::uint16_t Loops) {
    SpoolFile.adopt(PrivateSpool ? OpenPrivateSpool() : OpenSharedSpool(),
                    PrivateSpool ? "the playback's spool" : SpoolName);
    LoopsLeft = Loops;
    SpoolPosition = 0;
}

void TPlayer::QueueFirstBuffers() {
    int free = 0;
    {
        std::lock_guard<std::mutex> guard(Lock);
        free = BufferCount - QueuedCount;
    }
    for (int i = 0; i < free; ++i) QueueNextBuffer();
    CloseIfIdle();
}

void TPlayer::PlayStream(const TStream* LeftStream, const TStream* RightStream, std::uint16_t Loops) {
    if (!Open()) return;
    try {
        if (!LeftStream || LeftStream->empty()) {
            CloseIfIdle();
            return;
        }
        if (SpoolFile.isOpen()) {
            SpoolFile.seek(SpoolFile.size());
        } else {
            CreateSpool(Loops);
        }
        if (Channels() == TChannels::Stereo && RightStream && RightStream->size() == LeftStream->size()) {
            recording::WriteInterleaved(SpoolFile, *LeftStream, *RightStream, BitsPerSample());
        } else {
            SpoolFile.write(LeftStream->data(), LeftStream->size());
        }
        if (SpoolPosition == 0) QueueFirstBuffers();
    } catch (...) {
        CloseIfIdle();
        throw;
    }
}

bool TPlayer::PlayFile(const std::string& FileName, std::uint16_t Loops) {
    if (FileName.empty()) return false;
    BinaryFile file(FileName, BinaryFile::Mode::Read);
    // The spool is emptied or appended to as the playback starts: never the file played.
    std::error_code ec;
    if (!PrivateSpool && std::filesystem::equivalent(FileName, SpoolName, ec))
        throw NotPlayable("I/O error: cannot play '" + FileName + "': it is the player's spool file " + SpoolName +
                              ", which a playback empties; copy it to another name to play it",
                          false);
    const PlayableWav data = ReadPlayableWav(file);
    // The format before the first file of a playback is the one restored at its end.
    if (!SpoolFile.isOpen() && !FormatSaved) {
        SavedChannels = Channels();
        SavedSampleRate = SampleRate();
        SavedBitsPerSample = BitsPerSample();
    }
    // A different format waits until the playback before it has closed: its
    // buffers are at the service until then.
    const TChannels channels = data.format.channels == 2 ? TChannels::Stereo : TChannels::Mono;
    const TBPS bits = data.format.bits == 16 ? TBPS::_16 : TBPS::_8;
    const auto rate = std::uint16_t(data.format.rate);
    if (channels != Channels()) {
        WaitForClose();
        SetChannels(channels);
    }
    if (rate != SampleRate()) {
        WaitForClose();
        SetSampleRate(rate);
    }
    if (bits != BitsPerSample()) {
        WaitForClose();
        SetBitsPerSample(bits);
    }
    FormatSaved = true;
    // A format the writers refused (the player could not close): ErrorText says why.
    if (channels != Channels() || rate != SampleRate() || bits != BitsPerSample()) {
        if (!IsOpen) RestoreFormat();
        return false;
    }
    if (SpoolFile.isOpen()) {
        SpoolFile.seek(SpoolFile.size());
    } else {
        if (!Open()) {
            RestoreFormat();
            return false;
        }
        try {
            CreateSpool(Loops);
        } catch (...) {
            CloseIfIdle();
            throw;
        }
    }
    try {
        file.seek(data.format.dataOffset);
        CopyBytes(file, SpoolFile, data.size);
        if (SpoolPosition == 0) QueueFirstBuffers();
    } catch (...) {
        CloseIfIdle();
        throw;
    }
    return true;
}
