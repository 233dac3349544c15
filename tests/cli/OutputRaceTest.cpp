// Two reads of different recordings into one base name at the same time: both
// pass the check for existing files before they decode, so only the placing
// of each file decides. Whichever run puts its first file in place first
// wins; the other never replaces one of its files, says which file it found
// and how to go on, and exits 2. No file is lost, none is mixed, and no
// temporary file is left.
#include "RepeatedTape.h"
#include "ShellRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The header and 255 records of 64 bytes, in whole sectors of 256.
constexpr std::size_t FiadSize = 128 + 64 * 256;

// A program file of 255 records whose content depends on seed.
Bytes PatternFiad(std::uint8_t seed) {
    Bytes file(FiadSize, 0);
    file[0] = 'P';
    file[12] = 1;
    file[15] = 64;
    file[16] = 192;
    // The last sector's padding stays zero, as a read writes it.
    for (std::size_t i = 128; i < 128 + 64 * 255; ++i) file[i] = std::uint8_t(i * seed + i / 64);
    return file;
}

// A recording of copies of the one tape file fiad, one after another.
void WriteTape(const TempFolder& temp, const Bytes& fiad, const std::string& wav, int copies) {
    WriteAll(temp / "SOURCE", fiad);
    WriteRepeatedTape(temp, temp / "SOURCE", wav, copies);
    fs::remove(temp / "SOURCE");
}

// The data of a FIAD file after its name field, which the read takes from the host name.
Bytes AfterName(const Bytes& fiad) { return Bytes(fiad.begin() + std::min<std::size_t>(10, fiad.size()), fiad.end()); }

TEST(OutputRaceTest, TwoReadsIntoOneBaseNameLoseNoFile) {
    TempFolder temp;
    constexpr int Copies = 3;
    const Bytes a = PatternFiad(7), b = PatternFiad(13);
    WriteTape(temp, a, temp / "a.wav", Copies);
    WriteTape(temp, b, temp / "b.wav", Copies);
    fs::create_directory(temp / "out");
    const std::string base = temp / "out/S";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto read = [&](const char* wav, const char* err) {
            return "'" + CliPath() + "' read '" + (temp / wav) + "' --fiad '" + base + "' >/dev/null 2>'" + (temp / err) + "'";
        };
        // Both started together; the statuses in the order a, b.
        const ShellRun r = Shell(temp, "{ " + read("a.wav", "a.err") + " & pa=$!; " + read("b.wav", "b.err") +
                                           " & pb=$!; wait $pa; sa=$?; wait $pb; echo $sa $?; }");
        const int sa = std::stoi(r.out), sb = std::stoi(r.out.substr(r.out.find(' ')));
        const Bytes ea = ReadAll(temp / "a.err"), eb = ReadAll(temp / "b.err");
        const std::string errA(ea.begin(), ea.end()), errB(eb.begin(), eb.end());
        ASSERT_EQ(std::min(sa, sb), 0) << errA << errB;
        ASSERT_EQ(std::max(sa, sb), 2) << errA << errB;
        const bool aWon = sa == 0;
        const std::string& loser = aWon ? errB : errA;
        // Refused at the check, at the start of a file, or when it would have put one in place.
        EXPECT_TRUE(loser.find("exists already; --force replaces") != std::string::npos ||
                    loser.find("a file of that name exists, and is kept as it is") != std::string::npos ||
                    loser.find("appeared while this one was made; that file is kept as it is") != std::string::npos)
            << loser;
        EXPECT_NE(loser.find("lorvenix-cli read: "), std::string::npos) << loser;
        EXPECT_NE(loser.find("--force"), std::string::npos) << loser;
        // Every file there is the winner's, whole.
        std::vector<std::string> expected;
        for (int i = 1; i <= Copies; ++i) expected.push_back("S" + std::to_string(i));
        EXPECT_EQ(TempFolder::Names(temp / "out"), expected);
        for (const std::string& name : expected)
            EXPECT_EQ(AfterName(ReadAll(temp / ("out/" + name))), AfterName(aWon ? a : b)) << name;
        for (const std::string& name : expected) fs::remove(temp / ("out/" + name));
    }
}

} // namespace
