// The default decoder's framer, a push stage behind the bit clock: takes the
// bits with their times and finds the tape files in them by the layout of a
// tape file. A leader (a long run of 0 bits ended by 0xFF) starts one; the
// two record-count bytes follow; then every record pair stands at a fixed
// distance in cells: two copies, each a sync of 64 zeros and 0xFF, 64 data
// bytes and the checksum. From the header's place and the cell, every copy's
// place is known; each sync found re-anchors the places, and a sync looked
// for has a deadline: a copy not there in time stays unread and the next one
// is looked for at its own place. A splice that moves the rest of the tape
// is followed once two syncs a copy apart agree on the new places.
// It fills a TapeReading: every record slot of a file in tape order, each
// with its place and its copies as they stand on the tape; and tells a sink
// of each file once its last copy is past.
#pragma once

#include "BitClock.h"
#include "TapeReading.h"

#include <cstdint>
#include <vector>

class FileSink {
  public:
    virtual ~FileSink() = default;
    virtual void fileRead(const FileReading& file) = 0;
};

class TapeFramer : public BitSink {
  public:
    explicit TapeFramer(TapeReading& reading, FileSink* sink = nullptr) : reading_(reading), sink_(sink) {}

    void bit(int value, double time, double cell, bool seen) override;
    void lost(double) override;
    // The end of the data at time: a file in progress ends there.
    void end(double time);
    // The cell the places are predicted with, as the clock follows it.
    void setCell(double cell) { cell_ = cell; }

    // Cells from the end of a leader's 0xFF to the data of copy j (0 and 1 for record 0).
    static double DataPosition(int copy) { return 16 + 72 + 592.0 * copy; }

  private:
    enum class State { Hunt, Header, Search, Collect };
    struct Pending {
        RecordCopy bytes{};
        int bits = 0;
        int weak = 0;
        double at = 0; // time the data began
        int copy = -1; // the copy it is, or -1 for one found off its place
        bool certain = false; // found right after the copy before it, with no gap
    };

    void countSync(int value, double cell, bool seen);
    void startFile(double time);
    void header(int value);
    void beginRecords(bool headerWhole);
    void search(double time);
    void found(double time);
    void collect(int value, bool seen, double time);
    bool agree(const Pending& first, const Pending& second, int copy) const;
    bool unread(int copy) const;
    void settle(const Pending& copy);
    bool resplice(Pending& second);
    static bool Good(const Pending& copy);
    void place(const Pending& copy, bool whole);
    void endFile(double time);
    void headerLost(double time);
    double predicted(int copy) const;
    double window(int copy) const;

    TapeReading& reading_;
    FileSink* sink_;
    State state_ = State::Hunt;
    double cell_ = BitClock::NominalCell;
    // The sync being counted: seen 0 bits, then 1 bits.
    int zeros_ = 0;
    int ones_ = 0;
    // The cells of the run of 0 bits, past its first ones (while the clock settles on a new speed).
    double zeroCellSum_ = 0;
    int zeroCells_ = 0;
    // The file in progress.
    FileReading* file_ = nullptr;
    int headerBits_ = 0;
    int copies_ = 0;       // copy slots of the file
    int next_ = 0;         // the copy looked for
    int misses_ = 0;       // copies missed since the last one found
    double anchorTime_ = 0; // a place known: the time of a position in cells
    double anchorPos_ = 0;
    std::vector<double> dataAt_; // each copy's data, found or predicted
    Pending pending_;
    int lastPlaced_ = -1;          // the copy placed last
    bool lossSincePlaced_ = false; // the clock lost the signal since
    Pending stray_;       // the last copy found off its place
    bool strayHeld_ = false;
    Pending provisional_; // a copy found at its place after a gap, waiting for the one after it to agree
    bool provisionalHeld_ = false;
    // A leader tone heard and not ended by its 0xFF: until when.
    bool leaderHeard_ = false;
    double leaderEnd_ = 0;
};
