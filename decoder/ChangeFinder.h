// The front end of the robust decoder's bit clock: takes runs of 8-bit tape
// samples (128 the zero line) and gives the times of the signal's level
// changes, one a call, or all those of a block to a sink. Each kind of
// signal a recording chain gives (a square or sine wave, the spikes of an
// AC-coupled console output) has a finder that suits it; the bit clock is
// the same behind all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Told of each change a finder confirms, in order: its time, in samples.
class ChangeSink {
  public:
    virtual ~ChangeSink() = default;
    virtual void change(double time) = 0;
};

class ChangeFinder {
  public:
    virtual ~ChangeFinder() = default;
    // Takes samples from the run of count until one confirms a change; true
    // when one did. taken is the number of samples taken (that one included).
    // A finder may read on past them: the next call begins with the samples
    // after those taken, as the stream goes on.
    virtual bool scan(const std::uint8_t* samples, std::size_t count, std::size_t& taken) = 0;
    // Takes all count samples and gives sink every change they confirm, in
    // the order and at the times scan() gives them; the stream goes on after them.
    virtual void feed(const std::uint8_t* samples, std::size_t count, ChangeSink& sink) {
        while (count > 0) {
            std::size_t taken = 0;
            if (scan(samples, count, taken)) sink.change(changeTime());
            samples += taken;
            count -= taken;
        }
    }
    // The time of the change confirmed last, in samples on the clock of now().
    virtual double changeTime() const = 0;
    // The time of the sample last taken, less the finder's delay.
    virtual double now() const = 0;
    // Zero-line samples past the end of the data that bring its last change through.
    virtual int lag() const = 0;
};

// The finders, by what they look at.
enum class ChangeKind {
    Slope,    // the steepest point of each edge: square, tape-shaped and sine-shaped waves
    Spike,    // the peak of each spike: a square wave through a high-pass (AC-coupled outputs)
    Crossing, // the zero crossing against a running mean
};

std::unique_ptr<ChangeFinder> MakeChangeFinder(ChangeKind kind);
// "slope", "spike", "zero-crossing": the name the log gives a finder.
const char* ChangeKindName(ChangeKind kind);
