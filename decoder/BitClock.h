// The default decoder's bit clock, a push stage: takes the times of the
// signal's level changes (in samples) one at a time and gives the bits of the
// tape, each with the time its cell ended and whether the clock saw that
// cell's boundary. It locks on a run of steady half-waves (a leader, or a
// record's sync after a dropout) and takes the bit cell from it; it follows
// the tape's speed from cell to cell within a bound of the cell it locked on;
// a gap of more than a few cells with no change (silence, a dropout) loses
// the lock, and the sink is told. Every steady run (a leader, a sync) sets
// the cell the speed is followed around afresh, so that a tape file at
// another speed is read at its own.
#pragma once

#include <cstdint>

class BitSink {
  public:
    virtual ~BitSink() = default;
    // One cell: its bit, the time its end was (or would have been) seen,
    // its length, and whether its boundary was seen (false: a cell of a
    // short weak stretch, taken as a 0).
    virtual void bit(int value, double time, double cell, bool seen) = 0;
    // The clock lost the signal after time; no bits come until it locks again.
    virtual void lost(double time) = 0;
};

class BitClock {
  public:
    explicit BitClock(BitSink& sink) : sink_(sink) {}

    void change(double time);
    // The data ended at time: a cell nearly complete still counts.
    void finish(double time);
    bool locked() const { return locked_; }
    double cell() const { return cell_; }

    static constexpr double NominalCell = 32;
    // Plausible cells: a tape 45 % fast to a third slow; a tone of 1 bits at
    // the nominal 16 samples a half-wave does not pass for a leader.
    static constexpr double ShortestCell = 22;
    static constexpr double LongestCell = 48;

  private:
    void hunt(double time);
    void lock(double time, double cell);

    BitSink& sink_;
    bool locked_ = false;
    double lockedCell_ = 0; // the cell of the last lock; 0 before the first
    double cell_ = NominalCell;
    double perCell_ = 1 / NominalCell; // kept with cell_: a change's place is a product, not a quotient
    double boundary_ = 0;              // time of the last cell boundary
    bool middle_ = false;              // a change in the middle of the cell in progress
    // The hunt: the run of steady half-waves so far.
    int run_ = 0;
    double mean_ = 0;
    double last_ = 0;
};
