// A tape read while it is being recorded: the recorder's blocks of 8-bit tape
// samples are fed as they arrive to a stream decoder (the exact one, or the
// default push decoder with the slope finder), which writes each tape file as
// a FIAD file the moment its last record is in (the default decoder through
// the same writer as Read), lists it in the window's file list, logs as Read
// does and tells the listener. The names are those a Read with fiadName would
// give; the recording being made is never written over.
// With Existing::Keep (setExisting), a file of a name the outputs take is
// never replaced: where one appears while the tape is read, that tape file is
// not written, the listener is told why, it counts as a file with an error,
// and kept() gives the reason; the reading goes on (the exact decoder's ends
// there, as its Read would).
// Once the recording ends, a file with a lost record or a tape with none
// found may still be read whole from the recording by every finder (Read
// with Robust decoding); wantsWholeRead() says so.
#pragma once

#include "DecoderState.h"
#include "ReadContext.h"
#include "RobustDecoder.h"
#include "TapeDecoder.h"
#include "TapeEvents.h"

#include <memory>
#include <string>
#include <vector>

class LiveReading {
  public:
    LiveReading(CommandWindow& window, const SignalLevels& levels, DecodedFileList& decoded,
                const std::string& fiadName, const std::string& recording, bool exact, TapeListener* listener);
    LiveReading(const LiveReading&) = delete;
    LiveReading& operator=(const LiveReading&) = delete;

    void feed(const std::uint8_t* samples, std::size_t count);
    // The recording has ended: decodes what is left and enables the file controls again.
    void finish();
    // Stop: the file being read ends as with Stop in Read.
    void cancel();
    void setExisting(ReplacementFile::Existing existing) { state_->FiadFile.setExisting(existing); }
    bool ended() const { return exactDecoder_ ? exactDecoder_->ended() : finished_; }
    // Decoding now: the caller is inside one of its events or window calls, and must not end it.
    bool busy() const { return exactDecoder_ && exactDecoder_->running(); }
    const ReadOutcome& outcome() const { return outcome_; }
    // Tape files finished with every record.
    int completeFiles() const { return count_.files; }
    // Why tape files were not written: a file of their names was kept, one text each, in the order of the tape.
    const std::vector<std::string>& kept() const { return kept_; }
    // The default decoder left a tape file incomplete or found none (a file
    // not written for a name kept is read no better again).
    bool wantsWholeRead() const {
        return !exact_ && (outcome_.tapeFilesFound == 0 || outcome_.tapeFilesWithError > int(kept_.size()));
    }

  private:
    struct CompleteFiles : TapeListener {
        int files = 0;
        void fileDone(const TapeFileDone& e) override { files += e.complete ? 1 : 0; }
    };
    // Each tape file the default decoder finishes, written at once.
    struct Writer : FileSink {
        explicit Writer(LiveReading& owner) : owner_(owner) {}
        void fileRead(const FileReading& file) override;
        LiveReading& owner_;
    };
    void end(bool cancelled);
    // Tape file number was not written: a file of its name is kept.
    void keep(int number, std::int64_t end, const OutputTaken& taken);

    CommandWindow& window_;
    bool exact_;
    CompleteFiles count_;
    TapeListeners told_;
    std::unique_ptr<DecoderState> state_; // about 100 KB: kept off the stack
    ReadContext c_;
    ReadOutcome outcome_;
    Writer writer_;
    std::unique_ptr<TapeDecoder> exactDecoder_;
    std::unique_ptr<RobustDecoder> decoder_;
    bool finished_ = false;
    std::vector<std::string> kept_;
};
