// The stages of the default decoder, driven sample block by sample block.
#include "RobustDecoder.h"

#include <vector>

RobustDecoder::RobustDecoder(ChangeKind kind, FileSink* sink)
    : finder_(MakeChangeFinder(kind)), framer_(reading_, sink), clock_(framer_) {}

void RobustDecoder::feed(const std::uint8_t* samples, std::size_t count) {
    fed_ += std::int64_t(count);
    finder_->feed(samples, count, *this);
}

void RobustDecoder::change(double time) {
    clock_.change(time);
    framer_.setCell(clock_.cell());
}

void RobustDecoder::finish() {
    // The zero line past the end brings the last changes through.
    const std::vector<std::uint8_t> zeroLine(std::size_t(finder_->lag()), 128);
    const std::int64_t fed = fed_;
    feed(zeroLine.data(), zeroLine.size());
    clock_.finish(finder_->now());
    framer_.end(finder_->now());
    reading_.samples = fed;
}
