// Listing a program image of about 12 KB, the size of a long program in a
// console without memory expansion, and the image of a program text of 14 KB:
// lines of statements, strings, numbers and line numbers as the tokeniser
// writes them. The argument is the text's size in bytes, at least; reports
// image bytes listed per second.
#include "Lister.h"
#include "Tokeniser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::vector<std::uint8_t> ProgramImage(std::size_t textBytes) {
    std::string text;
    for (int line = 1; text.size() < textBytes; ++line) {
        const std::string n = std::to_string(line * 10);
        text += n + " IF A(" + n + ")>=3 THEN 100 ELSE 200\n";
        text += n + "1 PRINT \"LINE " + n + "\";TAB(5);SEG$(A$,1,3)&CHR$(65)\n";
    }
    return basic::TokeniseProgram(text);
}

void BM_ListProgram(benchmark::State& bench) {
    const std::vector<std::uint8_t> image = ProgramImage(std::size_t(bench.range(0)));
    std::size_t lines = 0;
    for (auto _ : bench) {
        const basic::Listing listing = basic::ListProgram(image);
        lines = listing.lines.size();
        benchmark::DoNotOptimize(listing);
    }
    bench.counters["image_bytes"] = double(image.size());
    bench.counters["lines"] = double(lines);
    bench.counters["text_bytes"] = double(bench.range(0));
    bench.SetBytesProcessed(std::int64_t(bench.iterations()) * std::int64_t(image.size()));
}
BENCHMARK(BM_ListProgram)->Arg(15000)->Arg(14 * 1024)->Unit(benchmark::kMicrosecond);

} // namespace
