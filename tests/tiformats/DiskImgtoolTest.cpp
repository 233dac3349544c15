// Disk images made by an independent disk manager (MAME's imgtool) as
// "lorvenix-cli disk" and "write IMAGE:NAME" read them: every geometry from
// 360 to 2880 sectors lists and extracts each file byte for byte as imgtool
// does, a file moved here into two clusters (and confirmed by imgtool) reads
// whole, and a program taken from an image puts the same tape on the WAV file
// as the FIAD file it came from.
#include "DiskReader.h"
#include "FiadFixture.h"
#include "Imgtool.h"
#include "ShellRun.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

std::string Q(const std::string& path) {
    return " '" + path + "'";
}

// The file rows of "lorvenix-cli disk": between the column titles and the summary, name then
// sectors.
std::map<std::string, long> OurListing(const std::string& text) {
    std::map<std::string, long> files;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line); // volume
    std::getline(lines, line); // titles
    while (std::getline(lines, line) && line.find(" free (") == std::string::npos) {
        std::istringstream fields(line);
        std::string name, type;
        long sectors = -1;
        fields >> name >> type;
        if (type != "PROGRAM") fields >> type; // a data type has two words
        fields >> sectors;
        files[name] = sectors;
    }
    return files;
}

long OurFreeSectors(const std::string& text) {
    const auto at = text.rfind(" sectors free");
    const auto start = text.rfind(' ', at - 1);
    return std::stol(text.substr(start + 1, at - start - 1));
}

// Three kinds of file as TIFILES files: a program of 5 records from a FIAD
// file, DIS/FIX 80 and DIS/VAR 80 data.
struct Sources {
    explicit Sources(const TempFolder& w) : w(w) {
        WriteFiad(w.dir(), "PROG", RecordData(5, 1), 5);
        EXPECT_EQ(RunCli(w, "convert --format tifiles" + Q(w / "PROG") + Q(w / "PROG.tfi")).status,
                  0);
        tifiles::Header fixed{2, 0x00, 3, 0, 80, 5, {}};
        WriteAll(w / "NOTES.tfi", TifilesFile(fixed, RecordData(8, 2)));
        tifiles::Header variable{1, 0x80, 3, 100, 80, 1, {}};
        WriteAll(w / "LOG.tfi", TifilesFile(variable, RecordData(4, 3)));
    }
    void putAll(const std::string& image) const {
        for (const char* name : {"PROG", "NOTES", "LOG"}) {
            const std::string theirs = w / (std::string(name) + ".imgtool");
            WriteAll(theirs, ImgtoolTifiles(ReadAll(w / (std::string(name) + ".tfi"))));
            const ShellRun put = Shell(w, "imgtool put v9t9" + Q(image) + Q(theirs) + " " + name);
            ASSERT_EQ(put.status, 0) << put.err;
        }
    }
    const TempFolder& w;
};

// Our TIFILES extraction against imgtool's: the same header fields and data
// (imgtool leaves the name out of the header); the FIAD one holds the same data.
void ExpectSameExtraction(const TempFolder& w, const std::string& image, const std::string& name) {
    SCOPED_TRACE(name);
    const ShellRun theirs = Shell(w, "imgtool get v9t9" + Q(image) + " " + name + Q(w / "theirs"));
    ASSERT_EQ(theirs.status, 0) << theirs.err;
    const ShellRun ours =
        RunCli(w, "disk" + Q(image) + " --extract " + name + Q(w / "ours") + " --format tifiles");
    ASSERT_EQ(ours.status, 0) << ours.err;
    const Bytes a = ReadAll(w / "ours"), b = ImgtoolTifiles(ReadAll(w / "theirs"));
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(Bytes(a.begin(), a.begin() + 16), Bytes(b.begin(), b.begin() + 16));
    EXPECT_EQ(Bytes(a.begin() + 128, a.end()), Bytes(b.begin() + 128, b.end()));
    ASSERT_EQ(RunCli(w, "disk" + Q(image) + " --extract " + name + Q(w / "ours.fiad")).status, 0);
    const Bytes f = ReadAll(w / "ours.fiad");
    EXPECT_EQ(std::string(f.begin(), f.begin() + 10), DiskReader::Padded(name));
    EXPECT_EQ(Bytes(f.begin() + 128, f.end()), Bytes(b.begin() + 128, b.end()));
}

struct Geometry {
    int sides, tracks, sectors;
    const char* density;
    int total, sectorsPerUnit;
};

TEST(DiskImgtoolTest, ListsAndExtractsEveryFileOfEveryGeometry) {
    if (!HaveImgtool()) GTEST_SKIP() << "imgtool (mame-tools) is not installed";
    const Geometry geometries[] = {
        {1, 40, 9, "SD", 360, 1},   {2, 40, 9, "SD", 720, 1},   {1, 40, 18, "DD", 720, 1},
        {2, 40, 18, "DD", 1440, 1}, {2, 80, 18, "DD", 2880, 2},
    };
    TempFolder w;
    const Sources sources(w);
    for (const Geometry& g : geometries) {
        SCOPED_TRACE(g.total);
        const std::string image =
            w / ("disk" + std::to_string(g.total) + "-" + std::to_string(g.sectors) + ".dsk");
        const ShellRun create =
            Shell(w, "imgtool create v9t9" + Q(image) + " --sides=" + std::to_string(g.sides) +
                         " --tracks=" + std::to_string(g.tracks) +
                         " --sectors=" + std::to_string(g.sectors) + " --density=" + g.density);
        ASSERT_EQ(create.status, 0) << create.err;
        sources.putAll(image);
        ASSERT_EQ(ReadAll(image).size(), std::size_t(g.total) * 256);

        const ShellRun dir = Shell(w, "imgtool dir v9t9" + Q(image));
        ASSERT_EQ(dir.status, 0) << dir.err;
        const ShellRun list = RunCli(w, "disk" + Q(image));
        ASSERT_EQ(list.status, 0) << list.err;
        EXPECT_NE(list.out.find(": " + std::to_string(g.total) + " sectors, "), std::string::npos)
            << list.out;
        std::map<std::string, long> expected;
        for (const auto& [name, sectors] : OurListing(list.out))
            expected[name] = (sectors + 1) * 256;
        EXPECT_EQ(DirListing(dir.out), expected) << dir.out << list.out;
        EXPECT_EQ(expected.size(), 3u);
        // imgtool counts a free unit of the bitmap as 256 bytes, whatever its size.
        EXPECT_EQ(OurFreeSectors(list.out), FreeBytes(dir.out) / 256 * g.sectorsPerUnit)
            << list.out;
        for (const char* name : {"PROG", "NOTES", "LOG"})
            ExpectSameExtraction(w, image, name);
    }
}

// Moves the last two of a file's four sectors to sector 300 and rewrites its
// cluster list and the allocation bitmap, as a disk manager that appended to
// the file later would have left it.
void SplitIntoTwoClusters(Bytes& image, const DiskFile& file) {
    ASSERT_EQ(file.sectors, 4);
    const int from = file.firstData + 2, to = 300;
    std::copy_n(image.begin() + from * 256, 2 * 256, image.begin() + to * 256);
    std::fill_n(image.begin() + from * 256, 2 * 256, 0xE5);
    std::uint8_t* chain = &image[std::size_t(file.descriptor) * 256 + 28];
    chain[1] = std::uint8_t(1 << 4 | file.firstData >> 8); // the first cluster ends at offset 1
    chain[2] = 0;
    chain[3] = std::uint8_t(to & 0xFF);
    chain[4] = std::uint8_t(3 << 4 | to >> 8); // the second ends at offset 3
    chain[5] = 0;
    for (int s : {from, from + 1})
        image[56 + s / 8] &= std::uint8_t(~(1 << s % 8));
    for (int s : {to, to + 1})
        image[56 + s / 8] |= std::uint8_t(1 << s % 8);
}

TEST(DiskImgtoolTest, AFileInTwoClustersReadsWholeAndWritesTheTapeOfItsFiadFile) {
    if (!HaveImgtool()) GTEST_SKIP() << "imgtool (mame-tools) is not installed";
    TempFolder w;
    WriteFiad(w.dir(), "GAME", RecordData(16, 4), 16); // four full sectors
    ASSERT_EQ(RunCli(w, "convert --format tifiles" + Q(w / "GAME") + Q(w / "GAME.tfi")).status, 0);
    const std::string image = w / "split.dsk";
    ASSERT_EQ(Shell(w, "imgtool create v9t9" + Q(image)).status, 0);
    ASSERT_EQ(Shell(w, "imgtool put v9t9" + Q(image) + Q(w / "GAME.tfi") + " GAME").status, 0);
    const long freeBefore = FreeBytes(Shell(w, "imgtool dir v9t9" + Q(image)).out);

    Bytes bytes = ReadAll(image);
    const std::optional<DiskFile> game = DiskReader(bytes).find("GAME");
    ASSERT_TRUE(game);
    SplitIntoTwoClusters(bytes, *game);
    WriteAll(image, bytes);
    // The independent tool agrees that the image is sound and the file whole.
    const ShellRun dir = Shell(w, "imgtool dir v9t9" + Q(image));
    ASSERT_EQ(dir.status, 0) << dir.err;
    EXPECT_EQ(FreeBytes(dir.out), freeBefore);
    ASSERT_EQ(Shell(w, "imgtool get v9t9" + Q(image) + " GAME" + Q(w / "theirs.tfi")).status, 0);
    const Bytes theirs = ReadAll(w / "theirs.tfi"), put = ReadAll(w / "GAME.tfi");
    EXPECT_EQ(Bytes(theirs.begin(), theirs.begin() + 16), Bytes(put.begin(), put.begin() + 16));
    EXPECT_EQ(Bytes(theirs.begin() + 128, theirs.end()), Bytes(put.begin() + 128, put.end()));
    ExpectSameExtraction(w, image, "GAME");

    // The FIAD file taken out is the one it came from; the tape from the image
    // (directly or through the TIFILES file) is the FIAD file's tape.
    ASSERT_EQ(RunCli(w, "disk" + Q(image) + " --extract GAME" + Q(w / "back")).status, 0);
    EXPECT_EQ(ReadAll(w / "back"), ReadAll(w / "GAME"));
    ASSERT_EQ(RunCli(w, "write" + Q(w / "GAME") + Q(w / "fiad.wav")).status, 0);
    const ShellRun direct = RunCli(w, "write" + Q(image + ":GAME") + Q(w / "disk.wav"));
    ASSERT_EQ(direct.status, 0) << direct.err;
    ASSERT_EQ(RunCli(w, "write" + Q(w / "ours") + Q(w / "tifiles.wav")).status, 0);
    const Bytes tape = ReadAll(w / "fiad.wav");
    EXPECT_EQ(tape.size(), 44u + 32u * (6176 + 1184 * 16));
    EXPECT_EQ(ReadAll(w / "disk.wav"), tape);
    EXPECT_EQ(ReadAll(w / "tifiles.wav"), tape);
}

} // namespace
