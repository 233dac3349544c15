// The lines lorvenix-cli prints as tape files are decoded while a tape
// plays: one for each record that was not read whole from both its copies
// ("TAPE1 record 3: one copy bad, the other taken") and one for each tape
// file finished ("TAPE1: 5 records, Ok", "TAPE2: 4 records, incomplete:
// Checksum error at RECORD 2", "tape file 3: not written: ..."). Each line
// goes to out, after beforeLine (which makes room on a terminal).
#pragma once

#include "TapeEvents.h"

#include <functional>
#include <iosfwd>
#include <string>

class TapeFileLines : public TapeListener {
  public:
    TapeFileLines(std::ostream& out, std::function<void()> beforeLine)
        : out_(out), beforeLine_(std::move(beforeLine)) {}

    void fileFound(const TapeFileFound& e) override { name_ = e.name; }
    void recordRead(const TapeRecordRead& e) override;
    void fileDone(const TapeFileDone& e) override;

  private:
    void line(const std::string& text);

    std::ostream& out_;
    std::function<void()> beforeLine_;
    std::string name_; // of the tape file being read
};
