// The bit clock of the robust decoder and its leader lock. Changes are judged
// by their place d in the cell, in cells since the last boundary: below 1/4
// they are ringing or noise, below 3/4 the middle of a 1 bit, up to 5/4 the
// boundary. Later ones near a whole number of cells end a weak stretch whose
// boundaries went unseen, each such cell counted as a 0; those in between are
// ignored, as a filter's ringing when the level drops puts them there.
#include "RobustDecoder.h"

#include "SampleStream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

constexpr double IgnoreBefore = 0.25;
constexpr double BoundaryFrom = 0.75;
constexpr double BoundaryWithin = 0.25; // of a whole number of cells
// A longer silence than this is no run of cells.
constexpr int MaxMissedCells = 8;
// The share of a measured cell's difference that the clock follows.
constexpr double Follow = 1.0 / 8;
// A half-wave of the leader may differ from the run's mean by this share.
constexpr double SteadyShare = 0.2;

bool Running(const SharedFlags& f) {
    return !f.EndOfTape && !f.UserBreak;
}

} // namespace

bool RobustDecoder::NextChange(DecoderState& s, SharedFlags& f, double& time) {
    for (;;) {
        std::size_t taken = 0;
        bool changed = false;
        if (s.SampleCursor > s.FilledLength || s.DataExhausted) {
            // Past the samples the buffer holds, ReadSample refills it or finds the end.
            const std::uint8_t sample = ReadSample(s, 0);
            if (s.DataExhausted) {
                // Past the end, the zero line brings the last samples through once.
                if (flushLeft_ == 0) {
                    f.EndOfTape = true;
                    return false;
                }
                static constexpr auto ZeroLine = [] {
                    std::array<std::uint8_t, 256> line{};
                    line.fill(128);
                    return line;
                }();
                changed = signal_->scan(ZeroLine.data(), std::min<std::size_t>(ZeroLine.size(), std::size_t(flushLeft_)), taken);
                flushLeft_ -= int(taken);
            } else {
                changed = signal_->scan(&sample, 1, taken);
            }
        } else {
            // The samples the buffer holds are taken as one run.
            changed = signal_->scan(&s.SampleBuffer[s.SampleCursor],
                                   std::size_t(s.FilledLength - s.SampleCursor + 1), taken);
            s.SampleCursor += std::int32_t(taken);
            s.SampleCount += std::int32_t(taken);
        }
        if (changed) {
            time = signal_->changeTime();
            return true;
        }
    }
}

void RobustDecoder::FindLeader(ReadContext& c) {
    DecoderState& s = c.state;
    if (c.flags.DebugMode)
        c.window.addHistoryLine("Looking for a leader tone at Wav File pos: " +
                                std::to_string(WavFilePos(s)));
    int run = 0;
    double mean = 0;
    double last = 0;
    double time = 0;
    while (Running(c.flags) && NextChange(s, c.flags, time)) {
        const double halfWave = time - last;
        last = time;
        if (run > 0 && std::fabs(halfWave - mean) <= SteadyShare * mean) {
            ++run;
            mean += (halfWave - mean) / std::min(run, 16);
        } else {
            run = 1;
            mean = halfWave;
        }
        if (run >= LockHalfWaves && mean >= ShortestCell && mean <= LongestCell) {
            cell_ = mean;
            perCell_ = 1 / cell_;
            boundary_ = time;
            middle_ = false;
            missedZeros_ = 0;
            ended_ = false;
            zeroCellSum_ = 0;
            zeroCells_ = 0;
            return;
        }
    }
}

int RobustDecoder::ReadBit(DecoderState& s, SharedFlags& f) {
    if (!Running(f)) return 1;
    if (missedZeros_ > 0) {
        --missedZeros_;
        return 0;
    }
    double time = 0;
    for (;;) {
        if (!NextChange(s, f, time)) {
            // The data ended: a cell nearly complete still counts, once.
            if (!ended_ && signal_->now() - boundary_ >= BoundaryFrom * cell_) {
                ended_ = true;
                return middle_ ? 1 : 0;
            }
            return 1;
        }
        const double d = (time - boundary_) * perCell_;
        if (d < IgnoreBefore) continue;
        if (d < BoundaryFrom) {
            middle_ = true;
            continue;
        }
        // d is at least 3/4 here, so adding a half and truncating rounds it.
        const int cells = int(d + 0.5);
        if (std::fabs(d - cells) > BoundaryWithin) continue;
        const int bit = middle_ ? 1 : 0;
        if (cells == 1) {
            cell_ += (time - boundary_ - cell_) * Follow;
            perCell_ = 1 / cell_;
            if (bit == 0) {
                zeroCellSum_ += time - boundary_;
                ++zeroCells_;
            }
        }
        middle_ = false;
        boundary_ = time;
        cells_ += cells;
        missedZeros_ = std::min(cells, MaxMissedCells) - 1;
        return bit;
    }
}
