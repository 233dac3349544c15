// Files taken out of disk images and packed into them again through
// lorvenix-cli: hostile catalogue names never make a host file outside the
// folder asked for, each gets a clear name that is reported and listed with
// its control bytes visible; and every type of file (PROGRAM, DIS/INT FIX/VAR,
// an empty one), laid out by hand as TIFILES files, goes image -> files ->
// image -> files unchanged, in either container; list reads IMAGE:NAME.
#include "DiskImageBuilder.h"
#include "FilePaths.h"
#include "ShellRun.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr int S = 256;

std::string Q(const std::string& path) { return " '" + path + "'"; }

struct Hostile {
    std::string tiName; // as the catalogue holds it
    std::string host;   // the file it makes
    std::string shown;  // as the listing shows it
};

const Hostile Names[] = {
    {"../X", ".._X", "../X"},
    {"/tmp/EVIL9", "_tmp_EVIL9", "/tmp/EVIL9"},
    {"A/B", "A_B", "A/B"},
    {"A\\B", "A_B_2", "A\\\\B"}, // "A_B" is taken: the second one is numbered
    {".", "_", "."},
    {"..", "__", ".."},
    {"\x1B[2J", "_[2J", "\\x1B[2J"},
    {std::string("N\0L", 3), "N_L", "N\\x00L"},
    {"\xE9T\xE9", "_T_", "\\xE9T\\xE9"},
    {"\nFAKE", "_FAKE", "\\x0AFAKE"},
};

TEST(DiskFilesTest, HostileNamesStayInTheFolderUnderAClearName) {
    TempFolder w;
    ImageBuilder b;
    for (std::size_t i = 0; i < std::size(Names); ++i) {
        const int data = 40 + int(i);
        b.add(Names[i].tiName, 0x01, {{data, 1}});
        b.put(data, Bytes(S, std::uint8_t(i)));
    }
    WriteAll(w / "evil.dsk", b.image);
    std::filesystem::create_directories(w / "in/deep");

    const ShellRun list = RunCli(w, "disk" + Q(w / "evil.dsk"));
    EXPECT_EQ(list.status, 0) << list.err;
    for (const char c : list.out) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
    for (const Hostile& h : Names) EXPECT_NE(list.out.find("\n" + h.shown + " "), std::string::npos) << h.shown;

    const ShellRun all =
        Shell(w, "cd" + Q(w / "in/deep") + " && '" + CliPath() + "' disk" + Q(w / "evil.dsk") + " --extract-all out");
    EXPECT_EQ(all.status, 0) << all.err;
    std::vector<std::string> hosts;
    for (const Hostile& h : Names) {
        SCOPED_TRACE(h.shown);
        hosts.push_back(h.host);
        EXPECT_EQ(ReadAll(w / ("in/deep/out/" + h.host)).size(), std::size_t(128 + S));
        if (h.host != h.tiName) {
            EXPECT_NE(all.out.find("'" + h.shown + "' is written as '" + h.host + "': " + HostFileNameRules),
                      std::string::npos)
                << all.out;
        }
    }
    std::sort(hosts.begin(), hosts.end());
    EXPECT_EQ(TempFolder::Names(w / "in/deep/out"), hosts);
    EXPECT_EQ(TempFolder::Names(w / "in/deep"), std::vector<std::string>{"out"});
    EXPECT_EQ(TempFolder::Names(w / "in"), std::vector<std::string>{"deep"});
    EXPECT_FALSE(std::filesystem::exists("/tmp/EVIL9"));

    // One at a time, by the name as listed: the same clear name, in the current folder.
    for (const Hostile& h : {Names[0], Names[6]}) {
        const ShellRun one =
            Shell(w, "cd" + Q(w / "in") + " && '" + CliPath() + "' disk" + Q(w / "evil.dsk") + " --extract" + Q(h.shown));
        EXPECT_EQ(one.status, 0) << one.err;
        EXPECT_TRUE(std::filesystem::exists(w / ("in/" + h.host))) << h.shown;
    }
    EXPECT_EQ(TempFolder::Names(w / "in"), (std::vector<std::string>{".._X", "_[2J", "deep"}));
    EXPECT_EQ(w.names(), (std::vector<std::string>{"evil.dsk", "in", "stderr.txt", "stdout.txt"}));
}

// A TIFILES file laid out from the format: bytes 8 to 15 of its header, its
// name, its dates in the extended header, and data sectors of a pattern.
Bytes HandMadeTifiles(const Bytes& fields, const std::string& name, int seed) {
    Bytes file(128, 0);
    const std::string magic = "\x07TIFILES";
    std::copy(magic.begin(), magic.end(), file.begin());
    std::copy(fields.begin(), fields.end(), file.begin() + 8);
    std::fill_n(file.begin() + 16, 10, ' ');
    std::copy(name.begin(), name.end(), file.begin() + 16);
    file[28] = file[29] = 0xFF;
    const Bytes dates = {0x5A, 0x3C, 0x12, 0x84, 0x5B, std::uint8_t(seed), 0x12, 0x85};
    std::copy(dates.begin(), dates.end(), file.begin() + 30);
    const int sectors = fields[0] * 256 + fields[1];
    for (int i = 0; i < sectors * S; ++i) file.push_back(std::uint8_t(i * 3 + seed));
    return file;
}

struct Typed {
    const char* name;
    Bytes fields;
    const char* type;
};

const Typed Types[] = {
    {"PROG", {0x00, 0x02, 0x01, 0x00, 0x2C, 0x00, 0x00, 0x00}, "PROGRAM"},
    {"DISFIX", {0x00, 0x03, 0x00, 0x03, 0x00, 0x50, 0x09, 0x00}, "DIS/FIX 80"},
    {"DISVAR", {0x00, 0x02, 0x80, 0x03, 0x7A, 0x50, 0x02, 0x00}, "DIS/VAR 80"},
    {"INTFIX", {0x00, 0x01, 0x02, 0x04, 0x00, 0x40, 0x04, 0x00}, "INT/FIX 64"},
    {"INTVAR", {0x00, 0x02, 0x82, 0x01, 0x10, 0xFE, 0x02, 0x00}, "INT/VAR 254"},
    {"EMPTY", {0x00, 0x00, 0x80, 0x03, 0x00, 0x50, 0x00, 0x00}, "DIS/VAR 80"},
};

TEST(DiskFilesTest, EveryTypeGoesImageFilesImageFilesUnchanged) {
    for (const char* format : {"fiad", "tifiles"}) {
        SCOPED_TRACE(format);
        TempFolder w;
        std::string inputs;
        for (std::size_t i = 0; i < std::size(Types); ++i) {
            WriteAll(w / (std::string(Types[i].name) + ".tfi"), HandMadeTifiles(Types[i].fields, Types[i].name, int(i)));
            inputs += Q(w / (std::string(Types[i].name) + ".tfi"));
        }
        ASSERT_EQ(RunCli(w, "doad" + Q(w / "one.dsk") + inputs).status, 0);
        const ShellRun list = RunCli(w, "disk" + Q(w / "one.dsk"));
        ASSERT_EQ(list.status, 0) << list.err;
        for (const Typed& t : Types)
            EXPECT_NE(list.out.find(std::string(t.name) + std::string(11 - std::strlen(t.name), ' ') + t.type),
                      std::string::npos)
                << list.out;
        const std::string opt = std::string(" --format ") + format;
        ASSERT_EQ(RunCli(w, "disk" + Q(w / "one.dsk") + " --extract-all" + Q(w / "first") + opt).status, 0);

        std::string again;
        for (const Typed& t : Types) again += Q(w / ("first/" + std::string(t.name)));
        const ShellRun doad = RunCli(w, "doad" + Q(w / "two.dsk") + again + " --volume one");
        ASSERT_EQ(doad.status, 0) << doad.err;
        EXPECT_EQ(doad.out, "");
        ASSERT_EQ(RunCli(w, "disk" + Q(w / "two.dsk") + " --extract-all" + Q(w / "second") + opt).status, 0);
        for (const Typed& t : Types) {
            SCOPED_TRACE(t.name);
            const Bytes first = ReadAll(w / ("first/" + std::string(t.name)));
            EXPECT_EQ(ReadAll(w / ("second/" + std::string(t.name))), first);
            const Bytes original = ReadAll(w / (std::string(t.name) + ".tfi"));
            if (std::string(format) == "tifiles") {
                EXPECT_EQ(first, original);
            } else {
                // The FIAD header is the descriptor's: its fields and dates, the data as they were.
                EXPECT_EQ(Bytes(first.begin() + 12, first.begin() + 28),
                          (Bytes{original[10], original[11], original[8], original[9], original[12], original[13],
                                 original[14], original[15], original[30], original[31], original[32], original[33],
                                 original[34], original[35], original[36], original[37]}));
                EXPECT_EQ(Bytes(first.begin() + 128, first.end()), Bytes(original.begin() + 128, original.end()));
            }
        }
        // The second image is the first, byte for byte.
        EXPECT_EQ(ReadAll(w / "two.dsk"), ReadAll(w / "one.dsk"));
    }
}

TEST(DiskFilesTest, ListReadsAProgramOnAnImageAsFromItsFile) {
    TempFolder w;
    const std::string hello = std::string(LORVENIX_SOURCE_DIR) + "/samples/HELLO";
    ASSERT_EQ(RunCli(w, "doad" + Q(w / "d.dsk") + Q(hello)).status, 0);
    const ShellRun file = RunCli(w, "list" + Q(hello));
    const ShellRun image = RunCli(w, "list" + Q(w / "d.dsk:HELLO"));
    EXPECT_EQ(image.status, 0) << image.err;
    EXPECT_FALSE(image.out.empty());
    EXPECT_EQ(image.out, file.out);
    const ShellRun none = RunCli(w, "list" + Q(w / "d.dsk:NOPE"));
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "lorvenix-cli list: Disk image '" + (w / "d.dsk") + "' holds no file named 'NOPE'\n");
}

} // namespace
