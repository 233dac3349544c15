// Two players never share a spool: the window's player holds PLAY.TMP alone
// while it feeds a playback, and a second one in the same folder (another
// window, another process) is refused with a message that says so, while the
// first plays its own sound to the end; a private spool lives in memory and
// plays in a folder where nothing can be written, leaving no file.
#include "AudioFixture.h"

#include "ByteFiles.h"
#include "IoError.h"

#include <numeric>

namespace {

// A second component over its own scripted service, as another window would be.
struct OtherPlayer {
    ScriptedSoundService service;
    QueueMessageHost host;
    TAudio audio{service, host};
    TPlayer& player() { return audio.Player(); }
};

// Completes buffers and handles the refills until the playback has closed.
void PlayToTheEnd(TPlayer& player, ScriptedSoundService& service, QueueMessageHost& host) {
    for (int guard = 0; guard < 10000 && player.IsOpen; ++guard) {
        if (!service.outQueue.empty()) service.CompleteOutput();
        host.processPendingEvents();
    }
}

std::string ErrorOf(TPlayer& player, const TStream& samples) {
    try {
        player.PlayStream(&samples, nullptr, 0);
    } catch (const IoError& error) {
        return error.what();
    }
    return "no error";
}

class PlayerSpool : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        Create();
    }
};

TEST_F(PlayerSpool, ASecondPlayerInTheFolderIsRefusedAndTheFirstPlaysItsOwnSound) {
    TStream first(100000);
    std::iota(first.begin(), first.end(), std::uint8_t(0));
    const TStream second(50000, 200);
    audio->Player().PlayStream(&first, nullptr, 0);
    ASSERT_TRUE(audio->Player().SpoolFile.isOpen());

    OtherPlayer other;
    EXPECT_EQ(ErrorOf(other.player(), second),
              "I/O error: cannot play now: the spool file PLAY.TMP in '" +
                  std::filesystem::current_path().string() +
                  "' feeds another playback; wait until it has ended, or play from another folder");
    EXPECT_FALSE(other.player().IsOpen);
    EXPECT_TRUE(other.service.played.empty());

    PlayToTheEnd(audio->Player(), service, host);
    EXPECT_EQ(service.played, first);
    // Once the first has let go of it, the spool is the second's.
    other.player().PlayStream(&second, nullptr, 0);
    PlayToTheEnd(other.player(), other.service, other.host);
    EXPECT_EQ(other.service.played, second);
    EXPECT_EQ(ReadAll(temp / "PLAY.TMP"), second);
}

TEST_F(PlayerSpool, PrivateSpoolsPlaySideBySideAndLeaveNoFile) {
    const TStream first(30000, 1), second(20000, 2);
    audio->Player().PrivateSpool = true;
    OtherPlayer other;
    other.player().PrivateSpool = true;
    audio->Player().PlayStream(&first, nullptr, 0);
    other.player().PlayStream(&second, nullptr, 0);
    PlayToTheEnd(audio->Player(), service, host);
    PlayToTheEnd(other.player(), other.service, other.host);
    EXPECT_EQ(service.played, first);
    EXPECT_EQ(other.service.played, second);
    EXPECT_TRUE(temp.names().empty());
}

TEST_F(PlayerSpool, APrivateSpoolPlaysWhereNoFileCanBeMade) {
    // The current folder is gone: no file can be created in it.
    std::filesystem::create_directory(temp / "gone");
    std::filesystem::current_path(temp / "gone");
    std::filesystem::remove(temp / "gone");
    const TStream samples(20000, 9);
    EXPECT_THROW(audio->Player().PlayStream(&samples, nullptr, 0), IoError);
    EXPECT_FALSE(audio->Player().IsOpen);
    audio->Player().PrivateSpool = true;
    audio->Player().PlayStream(&samples, nullptr, 0);
    PlayToTheEnd(audio->Player(), service, host);
    EXPECT_EQ(service.played, samples);
}

} // namespace
