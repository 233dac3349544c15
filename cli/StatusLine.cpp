#include "StatusLine.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

std::string ClockText(std::uint64_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
    return text;
}

std::string BarText(int filled, int width) {
    const int bars = std::clamp(filled, 0, width);
    return "[" + std::string(bars, '#') + std::string(width - bars, ' ') + "]";
}

bool StatusLine::ForTerminal(std::FILE* to) { return ::isatty(::fileno(to)) == 1; }

void StatusLine::show(const std::string& text) {
    if (!shown_ || (started_ && text == drawn_)) return;
    const std::size_t left = drawn_.size() > text.size() ? drawn_.size() - text.size() : 0;
    std::fprintf(to_, "\r%s%s", text.c_str(), std::string(left, ' ').c_str());
    drawn_ = text;
    started_ = true;
}

void StatusLine::clear() {
    if (!started_) return;
    std::fprintf(to_, "\r%s\r", std::string(drawn_.size(), ' ').c_str());
    drawn_.clear();
    started_ = false;
}

void StatusLine::end() {
    if (!started_) return;
    std::fprintf(to_, "\n");
    drawn_.clear();
    started_ = false;
}
