// A tape side of several files through lorvenix-cli: "write A B C OUT.wav"
// puts each file on the recording as its own tape file, in the order given,
// a gap of silence (2 s by default, --gap) between two; "write IMAGE: OUT.wav"
// does so for every file of a disk image that a tape holds, naming the ones
// it leaves out; read gives the files back as they went in. The read uses the
// exact decoder, which reads a synthesised tape the same in every release.
#include "FiadFixture.h"
#include "ShellRun.h"

#include <gtest/gtest.h>

namespace {

std::string Q(const std::string& path) { return " '" + path + "'"; }

const char* const Names[] = {"ALPHA", "BRAVO", "CHARLIE"}; // in the order a disk's index sorts them
const int Records[] = {5, 1, 12};

// Reads the tape and expects the three files back, each with its data and length fields.
void ExpectReadBack(const TempFolder& w, const std::string& wav, const std::string& base) {
    const ShellRun read = RunCli(w, "read --exact" + Q(wav) + " --fiad" + Q(w / base));
    ASSERT_EQ(read.status, 0) << read.err << read.out;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(Names[i]);
        const Bytes in = ReadAll(w / Names[i]), out = ReadAll(w / (base + std::to_string(i + 1)));
        EXPECT_EQ(Bytes(out.begin() + 12, out.end()), Bytes(in.begin() + 12, in.end()));
    }
    EXPECT_FALSE(std::filesystem::exists(w / (base + "4")));
}

TEST(TapeSideTest, ThreeFilesGoOnOneTapeAndComeBackFromFilesAndFromAnImage) {
    TempFolder w;
    for (int i = 0; i < 3; ++i) WriteFiad(w.dir(), Names[i], RecordData(Records[i], i + 1), Records[i]);
    std::uintmax_t alone = 0;
    for (const char* name : Names) {
        ASSERT_EQ(RunCli(w, "write" + Q(w / name) + Q(w / (std::string(name) + ".wav"))).status, 0);
        alone += std::filesystem::file_size(w / (std::string(name) + ".wav")) - 44;
    }
    const ShellRun three =
        RunCli(w, "write" + Q(w / "ALPHA") + Q(w / "BRAVO") + Q(w / "CHARLIE") + Q(w / "side.wav"));
    ASSERT_EQ(three.status, 0) << three.err;
    EXPECT_NE(three.out.find("Writing file 2/3: " + (w / "BRAVO")), std::string::npos) << three.out;
    // Each file's tape as it is alone, and two gaps of 2 s in whole bit cells of 32 samples.
    const std::uintmax_t gap = 2756 * 32;
    EXPECT_EQ(std::filesystem::file_size(w / "side.wav"), 44 + alone + 2 * gap);
    ExpectReadBack(w, w / "side.wav", "files");

    ASSERT_EQ(RunCli(w, "write" + Q(w / "ALPHA") + Q(w / "BRAVO") + Q(w / "short.wav") + " --gap 0.5").status, 0);
    EXPECT_EQ(std::filesystem::file_size(w / "short.wav"),
              44 + std::filesystem::file_size(w / "ALPHA.wav") - 44 + std::filesystem::file_size(w / "BRAVO.wav") -
                  44 + 689 * 32);

    // On a disk image with a file that no tape holds: that one is named and left out.
    Bytes data = {0x07, 'T', 'I', 'F', 'I', 'L', 'E', 'S', 0, 1, 0x80, 3, 0x20, 80, 1, 0};
    data.resize(128 + 256, 0);
    WriteAll(w / "NOTES", data);
    ASSERT_EQ(RunCli(w, "doad" + Q(w / "d.dsk") + Q(w / "NOTES") + Q(w / "CHARLIE") + Q(w / "ALPHA") +
                            Q(w / "BRAVO"))
                  .status,
              0);
    const ShellRun image = RunCli(w, "write" + Q(w / "d.dsk:") + Q(w / "image.wav"));
    ASSERT_EQ(image.status, 0) << image.err;
    EXPECT_EQ(image.err, "lorvenix-cli write: File '" + (w / "d.dsk:NOTES") +
                             "' cannot be put on tape: it is a data file of type DIS/VAR 80, and a tape holds only "
                             "program files and files of FIX 64 records! (left out)\n");
    EXPECT_EQ(ReadAll(w / "image.wav"), ReadAll(w / "side.wav"));
    ExpectReadBack(w, w / "image.wav", "disk");
}

} // namespace
