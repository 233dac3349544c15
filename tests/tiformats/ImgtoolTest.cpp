// The disk image as a real disk manager reads it: lorvenix-cli doad packs FIAD
// files from two folders, then MAME's imgtool lists the image (names and sizes)
// and extracts every file, which must hold the FIAD data byte for byte.
// imgtool gives each file as TIFILES: a 128-byte header, then the data sectors.
#include "FiadFixture.h"
#include "Imgtool.h"
#include "ShellRun.h"
#include "SmallDisk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

struct Packed {
    std::string path;  // as given to lorvenix-cli
    std::string name;  // the name on the disk
    Bytes data;        // the FIAD data area
};

TEST(ImgtoolTest, ListsAndExtractsEveryExportedFile) {
    if (!HaveImgtool()) GTEST_SKIP() << "imgtool (mame-tools) is not installed";
    TempFolder work;
    std::filesystem::create_directory(work / "a");
    std::filesystem::create_directory(work / "b");
    const std::string a = work / "a/", b = work / "b/";
    WriteFiad(a, "TiProg1", RecordData(5, 1), 5);
    WriteFiad(b, "Broken2", RecordData(3, 2), 5); // ended early: 384 bytes, one and a half sectors
    WriteFiad(a, "TiProg3", RecordData(255, 3), 255);
    WriteFiad(b, "GAMENAME12", RecordData(4, 4), 4);
    WriteFiad(a, "Prög ram1", RecordData(2, 5), 2);
    WriteFiad(b, "TiProg1", RecordData(1, 6), 1);
    // Host path, then the name on the disk: the TI rules map some, and make repeated ones unique.
    const std::pair<std::string, std::string> rows[] = {
        {a + "TiProg1", "TiProg1"},       {b + "Broken2", "Broken2"},       {a + "TiProg3", "TiProg3"},
        {b + "GAMENAME12", "GAMENAME12"}, {a + "Prög ram1", "Pr_g_ram1"}, {a + "TiProg1", "TiProg11"},
        {b + "TiProg1", "TiProg12"},
    };
    std::vector<Packed> files;
    long usedSectors = 2;
    for (const auto& [path, name] : rows) {
        files.push_back({path, name, FiadData(path)});
        usedSectors += 1 + long((files.back().data.size() + 255) / 256);
    }

    const std::string image = work / "disk.dsk";
    std::string command = "'" + CliPath() + "' doad '" + image + "'";
    for (const Packed& f : files) command += " '" + f.path + "'";
    const ShellRun doad = Shell(work, command);
    ASSERT_EQ(doad.status, 0) << doad.err;
    EXPECT_EQ(doad.err, "");
    for (const char* renamed : {"'Prög ram1' is named Pr_g_ram1", "'TiProg1' is named TiProg11", "'TiProg1' is named TiProg12"})
        EXPECT_NE(doad.out.find(renamed), std::string::npos) << doad.out;

    const ShellRun dir = Shell(work, "imgtool dir v9t9 '" + image + "'");
    ASSERT_EQ(dir.status, 0) << dir.err;
    EXPECT_NE(dir.out.find("\ndisk\n"), std::string::npos) << dir.out; // the volume: the image's name
    std::map<std::string, long> expected;
    for (const Packed& f : files) expected[f.name] = long((f.data.size() + 255) / 256 + 1) * 256; // with the descriptor
    EXPECT_EQ(DirListing(dir.out), expected) << dir.out;
    EXPECT_EQ(FreeBytes(dir.out), (360 - usedSectors) * 256) << dir.out;

    for (const Packed& f : files) {
        SCOPED_TRACE(f.name);
        const std::string out = work / ("got-" + f.name);
        const ShellRun get = Shell(work, "imgtool get v9t9 '" + image + "' " + f.name + " '" + out + "'");
        ASSERT_EQ(get.status, 0) << get.err;
        const Bytes got = ReadAll(out);
        ASSERT_GE(got.size(), 128u);
        EXPECT_EQ(std::string(got.begin(), got.begin() + 8), "\x07TIFILES");
        const std::size_t sectors = (f.data.size() + 255) / 256;
        EXPECT_EQ(got[8] * 256 + got[9], int(sectors));
        EXPECT_EQ(got[12], ReadAll(f.path)[16]); // the EOF offset of the FIAD header
        Bytes padded = f.data;
        padded.resize(sectors * 256, 0);
        EXPECT_EQ(Bytes(got.begin() + 128, got.end()), padded);
    }
}

// A file of the folder as a quoted shell argument, with a blank before it.
std::string Arg(const TempFolder& folder, const std::string& name) { return " '" + (folder / name) + "'"; }

// The TIFILES file a disk manager extracts is the FIAD file in the other
// container: Write puts the same tape on the WAV file, convert gives back the
// FIAD file byte for byte, and our own TIFILES file carries the same header
// fields and data as the disk manager's. (The image gives every file's last
// sector as full, so the FIAD file here fills whole sectors: 8 records.)
TEST(ImgtoolTest, ExtractedTifilesFileIsTheFiadFileInTheOtherContainer) {
    if (!HaveImgtool()) GTEST_SKIP() << "imgtool (mame-tools) is not installed";
    TempFolder w;
    WriteFiad(w.dir(), "TiProg1", RecordData(8, 5), 8);
    const std::string cli = "'" + CliPath() + "' ";
    ASSERT_EQ(Shell(w, cli + "doad" + Arg(w, "disk.dsk") + Arg(w, "TiProg1")).status, 0);
    const ShellRun get = Shell(w, "imgtool get v9t9" + Arg(w, "disk.dsk") + " TiProg1" + Arg(w, "got.tfi"));
    ASSERT_EQ(get.status, 0) << get.err;

    ASSERT_EQ(Shell(w, cli + "write" + Arg(w, "TiProg1") + Arg(w, "fiad.wav")).status, 0);
    const ShellRun write = Shell(w, cli + "write" + Arg(w, "got.tfi") + Arg(w, "tifiles.wav"));
    ASSERT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(ReadAll(w / "tifiles.wav"), ReadAll(w / "fiad.wav"));

    EXPECT_EQ(Shell(w, cli + "convert" + Arg(w, "got.tfi") + Arg(w, "back/TiProg1") + " --format fiad").status,
              2); // no such folder
    std::filesystem::create_directory(w / "back");
    ASSERT_EQ(Shell(w, cli + "convert --format fiad" + Arg(w, "got.tfi") + Arg(w, "back/TiProg1")).status, 0);
    EXPECT_EQ(ReadAll(w / "back/TiProg1"), ReadAll(w / "TiProg1"));

    ASSERT_EQ(Shell(w, cli + "convert" + Arg(w, "TiProg1") + Arg(w, "ours.tfi") + " --format tifiles").status, 0);
    const Bytes ours = ReadAll(w / "ours.tfi"), theirs = ReadAll(w / "got.tfi");
    ASSERT_EQ(ours.size(), theirs.size());
    EXPECT_EQ(Bytes(ours.begin(), ours.begin() + 16), Bytes(theirs.begin(), theirs.begin() + 16));
    EXPECT_EQ(Bytes(ours.begin() + 128, ours.end()), Bytes(theirs.begin() + 128, theirs.end()));
}

// A TIFILES data file packed into the disk image keeps its type, its record
// fields and its data, as the disk manager lists and extracts it.
TEST(ImgtoolTest, ExportedTifilesFileKeepsItsType) {
    if (!HaveImgtool()) GTEST_SKIP() << "imgtool (mame-tools) is not installed";
    TempFolder w;
    // DIS/VAR 80 in 2 sectors; its level-3 count (the sectors a variable file uses) low byte first.
    Bytes file = {0x07, 'T', 'I', 'F', 'I', 'L', 'E', 'S', 0, 2, 0x80, 3, 0x41, 80, 2, 0};
    file.resize(128, 0);
    const Bytes data = RecordData(8, 6);
    file.insert(file.end(), data.begin(), data.end());
    WriteAll(w / "NOTES", file);
    ASSERT_EQ(Shell(w, "'" + CliPath() + "' doad" + Arg(w, "disk.dsk") + Arg(w, "NOTES")).status, 0);
    const ShellRun dir = Shell(w, "imgtool dir v9t9" + Arg(w, "disk.dsk"));
    EXPECT_NE(dir.out.find("D/V 80"), std::string::npos) << dir.out;
    ASSERT_EQ(Shell(w, "imgtool get v9t9" + Arg(w, "disk.dsk") + " NOTES" + Arg(w, "got.tfi")).status, 0);
    const Bytes got = ImgtoolTifiles(ReadAll(w / "got.tfi"));
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 16), Bytes(file.begin(), file.begin() + 16));
    EXPECT_EQ(Bytes(got.begin() + 128, got.end()), data);
}

// A TIFILES file is exported under the TI name in its header when it holds
// one (not under its host name), else under its host name made to follow the
// rules; the volume takes --volume, or the image's name without its extension.
TEST(ImgtoolTest, ExportNamesTifilesFilesByTheirHeaderAndTheVolumeByTheOption) {
    if (!HaveImgtool()) GTEST_SKIP() << "imgtool (mame-tools) is not installed";
    TempFolder w;
    tifiles::Header named{1, tifiles::ProgramFlag, 0, 64, 0, 0, {}};
    const std::string title = "MYPROG    ";
    std::copy(title.begin(), title.end(), named.name.begin());
    WriteAll(w / "NAME.TFI", TifilesFile(named, RecordData(4, 1)));
    Bytes filler = TifilesFile({1, tifiles::ProgramFlag, 0, 0, 0, 0, {}}, RecordData(4, 2));
    for (int i = 16; i < 128; i += 2) filler[i] = 0xCA, filler[i + 1] = 0x53; // no name in the header
    WriteAll(w / "OTHER.TFI", filler);
    WriteFiad(w.dir(), "TiProg1", RecordData(4, 3), 4);

    const std::string cli = "'" + CliPath() + "' doad";
    const ShellRun doad = Shell(w, cli + Arg(w, "my games.dsk") + Arg(w, "NAME.TFI") + Arg(w, "OTHER.TFI") + Arg(w, "TiProg1"));
    ASSERT_EQ(doad.status, 0) << doad.err;
    EXPECT_EQ(doad.out, "'OTHER.TFI' is named OTHER_TFI on the disk image: a TI file name has at most 10 "
                        "characters of printable ASCII, without space or period\n");
    const ShellRun dir = Shell(w, "imgtool dir v9t9" + Arg(w, "my games.dsk"));
    EXPECT_EQ(DirListing(dir.out), (std::map<std::string, long>{{"MYPROG", 512}, {"OTHER_TFI", 512}, {"TiProg1", 512}}))
        << dir.out;
    EXPECT_NE(dir.out.find("\nmy_games\n"), std::string::npos) << dir.out;

    ASSERT_EQ(Shell(w, cli + Arg(w, "x.dsk") + Arg(w, "TiProg1") + " --volume GAMES").status, 0);
    EXPECT_NE(Shell(w, "imgtool dir v9t9" + Arg(w, "x.dsk")).out.find("\nGAMES\n"), std::string::npos);
    const ShellRun bad = Shell(w, cli + Arg(w, "y.dsk") + Arg(w, "TiProg1") + " --volume MY.GAMES");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "lorvenix-cli doad: the volume name 'MY.GAMES' does not follow the TI rules: 1 to 10 "
                       "characters of printable ASCII, without space or period\n");
    EXPECT_FALSE(std::filesystem::exists(w / "y.dsk"));
}

TEST(ImgtoolTest, ADiskManagerAddsAFileIntoTheFreeSpace) {
    if (!HaveImgtool()) GTEST_SKIP() << "imgtool (mame-tools) is not installed";
    TempFolder work;
    WriteFiad(work.dir(), "FIRST", RecordData(8, 1), 8);
    const std::string image = work / "disk.dsk";
    ASSERT_EQ(RunCli(work, "doad '" + image + "' '" + (work / "FIRST") + "'").status, 0);
    ASSERT_EQ(Shell(work, "imgtool get v9t9 '" + image + "' FIRST '" + (work / "first.tfi") + "'").status, 0);
    const ShellRun put = Shell(work, "imgtool put v9t9 '" + image + "' '" + (work / "first.tfi") + "' ADDED");
    ASSERT_EQ(put.status, 0) << put.err;
    const ShellRun dir = Shell(work, "imgtool dir v9t9 '" + image + "'");
    ASSERT_EQ(dir.status, 0) << dir.err;
    EXPECT_EQ(DirListing(dir.out), (std::map<std::string, long>{{"ADDED", 3 * 256}, {"FIRST", 3 * 256}})) << dir.out;
    EXPECT_EQ(FreeBytes(dir.out), (360 - 2 - 3 - 3) * 256) << dir.out;
}

TEST(ImgtoolTest, CliReportsUsageAndErrorsWithStatusTwo) {
    TempFolder work;
    const std::string image = work / "disk.dsk";
    const ShellRun usage = Shell(work, "'" + CliPath() + "' doad '" + image + "'");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("Usage: lorvenix-cli doad [OPTIONS] IMAGE FIAD..."), std::string::npos) << usage.err;
    const ShellRun missing = Shell(work, "'" + CliPath() + "' doad '" + image + "' '" + (work / "nothing") + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find(work / "nothing"), std::string::npos) << missing.err;
    WriteAll(work / "notes.txt", {'h', 'i', '\n'});
    const ShellRun text = RunCli(work, "doad '" + image + "' '" + (work / "notes.txt") + "'");
    EXPECT_EQ(text.status, 2);
    EXPECT_EQ(text.err, "lorvenix-cli doad: File '" + (work / "notes.txt") +
                            "' is no FIAD file: it has 3 bytes, less than its 128-byte header\n");
    EXPECT_FALSE(std::filesystem::exists(image));
}

TEST(ImgtoolTest, CliOnAFullDiskKeepsTheOldImageAndExitsWithTwo) {
    SmallDisk disk(160 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    TempFolder work;
    WriteFiad(work.dir(), "HELLO", RecordData(5, 1), 5);
    const std::string image = disk / "keep.dsk";
    const Bytes old(360 * 256, 0xE5);
    WriteAll(image, old);
    disk.fill();
    const ShellRun doad = RunCli(work, "doad '" + image + "' '" + (work / "HELLO") + "'");
    EXPECT_EQ(doad.status, 2);
    EXPECT_EQ(doad.err, "lorvenix-cli doad: I/O error: cannot write '" + image + "': No space left on device\n");
    EXPECT_EQ(ReadAll(image), old);
    EXPECT_EQ(disk.folder().names(), (std::vector<std::string>{"filler", "keep.dsk"}));
}

} // namespace
