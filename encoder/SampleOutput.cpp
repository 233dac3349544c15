#include "SampleOutput.h"

void SampleOutput::flush() {
    const std::size_t count = used_;
    used_ = 0;
    file_.write(buffer_.data(), count);
}
