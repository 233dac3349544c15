// SIGTERM ends the window whatever stands in the settings file's place: a
// FIFO (which a plain open would wait on for ever), a folder, a device. The
// start says what is wrong in its error box; after the signal the window
// closes, its end opens no box (what it would say goes to standard error),
// and the thing in the file's place is left as it was.

#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Should the window wait on the file after all, this opens it both ways
// after a while, which frees a reader or a writer waiting on a FIFO, so that
// the case fails rather than hangs.
class Watchdog {
public:
    explicit Watchdog(const QString& path)
        : thread_([this, path = QFile::encodeName(path)] {
              std::unique_lock lock(mutex_);
              if (done_.wait_for(lock, std::chrono::seconds(15), [this] { return finished_; })) return;
              fired_ = true;
              fd_ = ::open(path.constData(), O_RDWR | O_NONBLOCK);
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    bool fired() const { return fired_; }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::atomic<bool> fired_ = false;
    int fd_ = -1;
    std::thread thread_;
};

struct InPlace {
    const char* name;
    std::function<bool(const QString&)> make;    // puts it in the settings file's place
    std::function<bool(const QString&)> stands;  // it is still there, as made
    const char* said;                            // how the messages name it
};

bool IsFifo(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

const InPlace Kinds[] = {
    {"FIFO", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }, IsFifo,
     "a FIFO"},
    {"folder", [](const QString& p) { return QDir().mkdir(p); }, [](const QString& p) { return QFileInfo(p).isDir(); },
     "a folder"},
    {"device", [](const QString& p) { return QFile::link("/dev/zero", p); },
     [](const QString& p) { return QFileInfo(p).symLinkTarget() == "/dev/zero"; }, "a device"},
};

class SettingsEndSignalTest : public WindowFixture {};

TEST_F(SettingsEndSignalTest, SigtermEndsTheWindowWhateverStandsInTheSettingsFilesPlace) {
    const QString path = TForm1::SettingsFilePath();
    for (const InPlace& kind : Kinds) {
        SCOPED_TRACE(kind.name);
        removeSettings();
        ASSERT_TRUE(kind.make(path));
        const QString expected = "'" + path + "': it is " + kind.said + ", not a regular file";
        Watchdog watchdog(path);
        startBox = {};
        TForm1& form = openWindow();
        EXPECT_FALSE(watchdog.fired()) << "the start waited on the settings file";
        EXPECT_TRUE(startBox.text.startsWith("I/O error: cannot read ")) << startBox.text.toStdString();
        EXPECT_TRUE(startBox.text.endsWith(expected)) << startBox.text.toStdString();

        form.InstallSessionEnd();
        std::raise(SIGTERM);
        for (int waited = 0; form.isVisible() && waited < 10000; waited += 20) QTest::qWait(20);
        EXPECT_FALSE(form.isVisible()) << "the window did not close";
        SeenMessageBox atEnd;
        const auto answer = AnswerMessageBox(atEnd, QMessageBox::Ok);
        testing::internal::CaptureStderr();
        destroyWindow();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(atEnd.seen) << "a box held the end: " << atEnd.text.toStdString();
        EXPECT_FALSE(watchdog.fired()) << "the end waited on the settings file";
        EXPECT_EQ(said, "lorvenix: I/O error: cannot write " + expected.toStdString() + "\n");
        EXPECT_TRUE(kind.stands(path)) << "the settings file's place was changed";
    }
}

} // namespace
