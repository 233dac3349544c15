// A tape read while it is being recorded: the recorder's blocks of 8-bit tape
// samples are fed as they arrive to a stream decoder (the exact one, or the
// default push decoder with the slope finder), which writes each tape file as
// a FIAD file the moment its last record is in (the default decoder through
// the same writer as Read), lists it in the window's file list, logs as Read
// does and tells the listener. The names are those a Read with fiadName would
// give; the recording being made is never written over.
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
    bool ended() const { return exactDecoder_ ? exactDecoder_->ended() : finished_; }
    // Decoding now: the caller is inside one of its events or window calls, and must not end it.
    bool busy() const { return exactDecoder_ && exactDecoder_->running(); }
    const ReadOutcome& outcome() const { return outcome_; }
    // Tape files finished with every record.
    int completeFiles() const { return count_.files; }
    // The default decoder left a tape file incomplete or found none.
    bool wantsWholeRead() const { return !exact_ && (outcome_.tapeFilesFound == 0 || outcome_.tapeFilesWithError > 0); }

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
};
