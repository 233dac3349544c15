// The exact decoder as a stream: fed blocks of 8-bit tape samples (44100 a
// second, 128 the zero line) as they come, from a file, a recorder or a pipe,
// it reads the tape files in them as the Read command does and tells the context's listener of
// each tape file found, each record read, each file finished, of the samples
// taken after each block, and of the end. The size of the blocks changes
// nothing of what it reads, logs or writes. A cancel is honoured within the
// block being decoded.
// Its stream refills its buffer whole, as from a file, so that the log's
// positions are those of a file; a live source has it take what has come
// instead, so that each tape file is finished as soon as its samples are in.
#pragma once

#include "Coroutine.h"
#include "ReadCommand.h"
#include "ReadContext.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TapeDecoder {
  public:
    enum class Refill { Whole, AsItComes };

    // The context's stream must have been started (StartRecordingStream for a
    // recording read as a file, so that the log counts its positions; or
    // StartFedStream). outcome is filled as the tape files are read.
    TapeDecoder(ReadContext& c, ReadOutcome& outcome, Refill refill = Refill::Whole);
    // A decoder still waiting for samples is abandoned where it stands: no
    // more events, log lines or files.
    ~TapeDecoder();
    TapeDecoder(const TapeDecoder&) = delete;
    TapeDecoder& operator=(const TapeDecoder&) = delete;

    // Decodes the samples as far as they reach. Raises what the decoding
    // raises (an I/O error writing a file). Fed from inside one of its own
    // events, the block waits until that event has returned.
    void feed(const std::uint8_t* samples, std::size_t count);
    // No more samples: decodes to the end of what it was given.
    void finish();
    // Stops the decoding as Stop does; it ends without taking more samples.
    void cancel();
    bool ended() const { return coroutine_.ended(); }
    // Decoding now: the caller is inside one of its events or window calls.
    bool running() const { return coroutine_.running(); }
    // Samples taken from the blocks fed.
    std::int64_t taken() const { return taken_; }

  private:
    class Supply : public SampleSupply {
      public:
        explicit Supply(TapeDecoder& owner) : owner_(owner) {}
        std::size_t read(std::uint8_t* into, std::size_t count) override;

      private:
        TapeDecoder& owner_;
    };
    struct Abandoned {};
    void run();

    ReadContext& c_;
    ReadOutcome& outcome_;
    Refill refill_;
    Supply supply_;
    Coroutine coroutine_;
    // The block being fed, taken in place; and blocks fed from inside the
    // decoding, kept until it takes them (from backlogAt_ on).
    const std::uint8_t* block_ = nullptr;
    std::size_t blockLeft_ = 0;
    std::vector<std::uint8_t> backlog_;
    std::size_t backlogAt_ = 0;
    std::int64_t taken_ = 0;
    bool finished_ = false;
    bool cancelled_ = false;
    bool abandoned_ = false;
};

// Reads the recording the context's stream has open in blocks of 64 KiB and
// feeds them to the decoder until it ends.
void FeedRecording(TapeDecoder& decoder, DecoderState& state);
