// The status line that lorvenix-cli redraws on standard error while it
// records, plays or reads: show() goes back to the start of the line and
// writes the new text over the old one (blanking what a longer old one left),
// and skips a text that is on the line already; clear() blanks the line, so
// that a line written to standard output can take its place; end() finishes
// it with a newline. A line made not to be shown writes nothing at all. It
// goes to standard error unless another stream is given.
// Its pieces: a clock "mm:ss" from whole seconds (minutes grow past 99 as
// needed) and a bar "[####    ]" of a given width with so many of its places
// filled (clamped to 0 .. width).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

std::string ClockText(std::uint64_t seconds);
std::string BarText(int filled, int width);

class StatusLine {
  public:
    explicit StatusLine(bool shown, std::FILE* to = stderr) : shown_(shown), to_(to) {}
    // Whether standard error (or to) is a terminal: where a line is shown that
    // only a person watching needs.
    static bool ForTerminal(std::FILE* to = stderr);

    bool shown() const { return shown_; }
    void show(const std::string& text);
    void clear();
    void end();

  private:
    bool shown_;
    std::FILE* to_;
    std::string drawn_; // the text on the line now
    bool started_ = false; // something was drawn since the last end() or clear()
};
