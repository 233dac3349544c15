// The decoding half of lorvenix-cli record --decode: the recorder's blocks
// arrive on the sound service's thread and are queued; the main thread feeds
// them to a live reading, whose tape files become FIAD files (BASE1,
// BASE2, ...) as soon as they end, with a line on standard output for each
// file and each record problem. Once the recording is finished, a tape that
// the robust decoder left incomplete is read again from the WAV file with
// every finder, as read does, and its files replace those written live.
// Without force, no file of the names the outputs take is replaced but those
// this run wrote itself: a tape file whose name another file took while the
// tape was recorded is not written (said on stderr, exit status failed), and
// the recording goes on.
#pragma once

#include "DecoderState.h"
#include "LiveReading.h"
#include "MemoryWindow.h"
#include "SampleQueue.h"
#include "TapeFileLines.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class RecordDecoding {
  public:
    // beforeLine makes room on the terminal for a line on standard output.
    RecordDecoding(const std::string& wav, const std::string& base, bool exact, bool force,
                   std::function<void()> beforeLine);

    // Any thread: queues samples as they were recorded.
    void arrive(const std::uint8_t* samples, std::size_t count) { arrived_.push(samples, count); }
    // The main thread: decodes what has arrived.
    void decodeArrived();
    // Tape files finished so far: complete ones, and all of them.
    int completeFiles() const { return live_->completeFiles(); }
    int endedFiles() const { return ended_.files; }
    // After the WAV file is finished: decodes the rest, reads the WAV file
    // again when needed, and gives the exit status.
    int finish();

  private:
    // The tape files ended so far, and whether one was said to hold unchecked bytes.
    struct EndedFiles : TapeListener {
        int files = 0;
        bool doubts = false;
        void fileDone(const TapeFileDone& e) override {
            ++files;
            doubts |= MayContainErrors(e);
        }
    };
    // Says on stderr why tape files were not written, those not said yet.
    void sayKept();

    std::string wav_;
    std::string base_;
    bool exact_;
    bool force_;
    std::function<void()> beforeLine_;
    std::size_t keptSaid_ = 0;
    TapeFileLines lines_;
    EndedFiles ended_;
    // The names of the files this run wrote.
    struct Written : TapeListener {
        std::set<std::string> names;
        void fileDone(const TapeFileDone& e) override {
            if (!e.name.empty()) names.insert(e.name);
        }
    } written_;
    TapeListeners told_; // ended_, lines_, written_ and the --json document
    SignalLevels levels_;
    MemoryWindow window_;
    DecodedFileList decoded_;
    std::unique_ptr<LiveReading> live_;
    SampleQueue arrived_{true};
    std::vector<std::uint8_t> taking_; // the main thread's
};
