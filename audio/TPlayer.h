// The wave-out side of TAudio: plays WAV files and raw sample blocks through
// the output device. Everything to be played is appended to the spool file
// "PLAY.TMP" in the current directory (left on disk), which feeds the four
// buffers block by block as the service hands them back. A WAV file brings
// its own format, restored when the device closes. The spool is locked
// (flock) while it feeds a playback: a second player in the same folder, in
// this process or another, is refused (IoError) rather than emptying it under
// the first. With PrivateSpool the spool is an unnamed file in memory instead,
// which no other player sees and which needs no folder to write in.
//
// Threads: WaveOutCallback counts buffers back on the service's thread under
// the player's lock and raises OnBufferPlayed there; refills and the close
// run on the window's thread, posted to RefillWindow and CloseWindow. When
// every queued buffer completed before a refill came (the service took them
// at once, or the window's thread was busy), the playback goes on: that last
// completion is counted at the refill, with its OnBufferPlayed raised on the
// window's thread, and its close request is dropped. The
// service drains the device at close, so OnPlayed follows the last sample.
// A refill that fails outside a caller's call reaches the owner's OnError.
#pragma once

#include "BinaryFile.h"
#include "TAudioSettings.h"

#include <mutex>
#include <string>

class MessageTarget;

class TPlayer : public TAudioSettings {
public:
    static constexpr const char* SpoolName = "PLAY.TMP";
    // Set before a playback starts.
    bool PrivateSpool = false;

    explicit TPlayer(TAudio& owner);
    ~TPlayer() override;

    bool Open();
    // Plays the sample data of a WAV file in the file's format. False for an
    // empty name or a device that does not open; a file that cannot be read,
    // is not a WAV file or holds less data than its header says raises
    // IoError, with nothing played and the player closed.
    bool PlayFile(const std::string& FileName, std::uint16_t Loops);
    // Plays a copy of LeftStream (interleaved with RightStream in stereo when
    // both have one size) in the current format. Loops: further passes.
    void PlayStream(const TStream* LeftStream, const TStream* RightStream, std::uint16_t Loops);
    // Ends the playback: the device closes and OnPlayed follows before it returns.
    void Stop();
    // Closes the device, restores a saved format and raises OnPlayed.
    void Close();

    // Fills the buffer at QueueIndex from the spool and writes it; false when
    // the service refused it (ErrorText set, the block dropped).
    bool QueueNextBuffer();
    static void WaveOutCallback(sound::WaveOutHandle device, unsigned message, std::uintptr_t instance,
                                std::uintptr_t param1, std::uintptr_t param2);

    sound::WaveOutHandle DeviceHandle = nullptr;
    std::uint16_t LoopsLeft = 0;
    std::uint32_t SpoolPosition = 0;
    BinaryFile SpoolFile;
    bool FormatSaved = false;
    TChannels SavedChannels = TChannels::Mono;
    TBPS SavedBitsPerSample = TBPS::_8;
    std::uint16_t SavedSampleRate = 0;
    bool CloseRequested = false;

protected:
    const char* Role() const override { return "player"; }

private:
    // Requests carry the Session they were posted in; one left over from an
    // earlier opening is dropped, so it never refills a header the service holds.
    void RefillWindowHandler(unsigned message, std::uintptr_t session);
    void CloseWindowHandler(unsigned message, std::uintptr_t session);
    bool CurrentSession(std::uintptr_t session) const;
    void BufferDone();
    // Under Lock: the completion that asked for the close (the last block
    // queued) is counted after all, with the refill it would have asked for,
    // and the request is void.
    void ResumeAfterRunningDry();
    // The spool holds blocks not queued yet (or passes still to play).
    bool SpoolHasMore();
    // Closes at once when the device is open with nothing queued and no close
    // requested: no completion would ever ask for the close.
    void CloseIfIdle();
    void CreateSpool(std::uint16_t Loops);
    // Queues as many blocks as headers are free, then closes at once when
    // nothing could be queued (nothing to play).
    void QueueFirstBuffers();
    void RestoreFormat();
    // Waits, handling the window's events, until an earlier playback has closed.
    void WaitForClose();

    mutable std::mutex Lock;
    // The last Close failed: waits give up instead of waiting for a close that does not come.
    bool CloseFailed = false;
    std::uintptr_t Session = 0;
    std::unique_ptr<MessageTarget> RefillWindow;
    std::unique_ptr<MessageTarget> CloseWindow;
};
