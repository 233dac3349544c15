// Tokenising the text of an Extended BASIC program of 12 KB and of 14 KB, and
// the longer text (about 17 KB) whose image is 12 KB, the size of a long
// program in a console without memory expansion: lines of several statements
// with strings, numbers, line numbers, clauses of DISPLAY AT and ACCEPT AT,
// and tail remarks. The argument is the text's size in bytes, at least;
// reports text bytes tokenised per second.
#include "Tokeniser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string ProgramText(std::size_t bytes) {
    std::string text;
    for (int line = 1; text.size() < bytes; ++line) {
        const std::string n = std::to_string(line * 10);
        text += n + " DISPLAY AT(" + std::to_string(line % 24 + 1) + ",1)ERASE ALL:\"ITEM " + n +
                "\": :TAB(4);A(" + std::to_string(line % 9) + ") :: IF K=13 THEN " + n + " ELSE 100 ! NEXT\n";
        text += n + "5 ACCEPT AT(2,3)VALIDATE(DIGIT)SIZE(2):K :: CALL KEY(0,K,S):: GOSUB 2000\n";
    }
    return text;
}

void BM_TokeniseProgram(benchmark::State& bench) {
    const std::string text = ProgramText(std::size_t(bench.range(0)));
    std::size_t imageBytes = 0;
    for (auto _ : bench) {
        const std::vector<std::uint8_t> image = basic::TokeniseProgram(text, basic::Dialect::ExtendedBasic);
        imageBytes = image.size();
        benchmark::DoNotOptimize(image);
    }
    bench.counters["text_bytes"] = double(text.size());
    bench.counters["image_bytes"] = double(imageBytes);
    bench.SetBytesProcessed(std::int64_t(bench.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_TokeniseProgram)->Arg(12 * 1024)->Arg(14 * 1024)->Arg(17400)->Unit(benchmark::kMicrosecond);

} // namespace
