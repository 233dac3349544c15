// Changes are judged by their place d in the cell, in cells since the last
// boundary: below 1/4 they are ringing or noise, below 3/4 the middle of a 1
// bit, up to 5/4 the boundary. Later ones near a whole number of cells end a
// weak stretch whose boundaries went unseen, each such cell a 0; those in
// between are ignored, as a filter's ringing when the level drops puts them
// there. A longer stretch than MaxWeakCells is no signal.
#include "BitClock.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double IgnoreBefore = 0.25;
constexpr double BoundaryFrom = 0.75;
constexpr double BoundaryWithin = 0.25; // of a whole number of cells
constexpr int MaxWeakCells = 8;
// The share of a measured cell's difference that the clock follows.
constexpr double Follow = 1.0 / 8;
// How far the followed cell may stray from the one locked on: noise never
// drags the clock to another speed.
constexpr double FollowBound = 0.12;
// A half-wave of a run may differ from the run's mean by this share.
constexpr double SteadyShare = 0.2;
// A leader locks the clock after this many steady half-waves; after a lost
// signal, a shorter run near the cell locked on before (a record's sync) does.
constexpr int LockHalfWaves = 48;
constexpr int RelockHalfWaves = 16;
constexpr double RelockShare = 0.15;

} // namespace

void BitClock::lock(double time, double cell) {
    locked_ = true;
    lockedCell_ = cell;
    cell_ = cell;
    perCell_ = 1 / cell;
    boundary_ = time;
    middle_ = false;
}

void BitClock::hunt(double time) {
    const double halfWave = time - last_;
    last_ = time;
    if (run_ > 0 && std::fabs(halfWave - mean_) <= SteadyShare * mean_) {
        ++run_;
        // Over a long run the divisor is 16, which a product gives exactly.
        mean_ += run_ >= 16 ? (halfWave - mean_) * (1.0 / 16) : (halfWave - mean_) / run_;
    } else {
        run_ = 1;
        mean_ = halfWave;
    }
    const bool leader = run_ >= LockHalfWaves && mean_ >= ShortestCell && mean_ <= LongestCell;
    if (locked_) {
        if (!leader) return;
        lockedCell_ = mean_;
        if (std::fabs(cell_ - mean_) > FollowBound * mean_) cell_ = mean_, perCell_ = 1 / cell_;
        return;
    }
    const bool relock = lockedCell_ > 0 && run_ >= RelockHalfWaves &&
                        std::fabs(mean_ - lockedCell_) <= RelockShare * lockedCell_;
    if (relock || leader) {
        lock(time, relock ? lockedCell_ : mean_);
        run_ = 0;
    }
}

void BitClock::change(double time) {
    hunt(time);
    if (!locked_) return;
    const double d = (time - boundary_) * perCell_;
    if (d < IgnoreBefore) return;
    if (d < BoundaryFrom) {
        middle_ = true;
        return;
    }
    // d is at least 3/4 here, so adding a half and truncating rounds it.
    const int cells = int(d + 0.5);
    if (cells > MaxWeakCells) {
        locked_ = false;
        sink_.lost(boundary_);
        run_ = 0; // the gap is no half-wave of a run
        return;
    }
    if (std::fabs(d - cells) > BoundaryWithin) return;
    const double length = cells == 1 ? time - boundary_ : (time - boundary_) / cells;
    if (cells == 1) {
        cell_ += (time - boundary_ - cell_) * Follow;
        cell_ = std::clamp(cell_, lockedCell_ * (1 - FollowBound), lockedCell_ * (1 + FollowBound));
        perCell_ = 1 / cell_;
    }
    sink_.bit(middle_ ? 1 : 0, boundary_ + length, length, cells == 1);
    for (int k = 2; k <= cells; ++k) sink_.bit(0, boundary_ + k * length, length, false);
    middle_ = false;
    boundary_ = time;
}

void BitClock::finish(double time) {
    if (locked_ && (time - boundary_) * perCell_ >= BoundaryFrom)
        sink_.bit(middle_ ? 1 : 0, boundary_ + cell_, cell_, true);
}
