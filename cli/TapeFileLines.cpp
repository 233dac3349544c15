#include "TapeFileLines.h"

#include <ostream>

namespace {

std::string RecordText(const TapeRecordRead& e) {
    if (!e.source.empty() && e.state != RecordState::Lost) return "taken from " + e.source;
    switch (e.state) {
    case RecordState::Good: return {};
    case RecordState::Recovered: return "one copy bad, the other taken";
    case RecordState::Repaired: return "guessed from copies that disagree";
    case RecordState::Unchecked: return "two bad copies of equal sums, the first taken as it is";
    case RecordState::Lost: return "lost";
    }
    return {};
}

} // namespace

void TapeFileLines::recordRead(const TapeRecordRead& e) {
    const std::string text = RecordText(e);
    if (!text.empty()) line(name_ + " record " + std::to_string(e.index) + ": " + text);
}

void TapeFileLines::fileDone(const TapeFileDone& e) {
    if (e.name.empty()) {
        line("tape file " + std::to_string(e.number) + ": not written: " + e.status);
        return;
    }
    line(e.name + ": " + std::to_string(e.records) + " records, " + (e.complete ? e.status : IncompleteText(e)));
}

void TapeFileLines::line(const std::string& text) {
    if (beforeLine_) beforeLine_();
    out_ << text << std::endl;
}
