// The TIFILES container: the header laid out from a FIAD file's header, files
// laid out by hand from the format (as other tools write them) read and
// written back byte for byte, round trips FIAD -> TIFILES -> FIAD byte for
// byte, empty files both ways, damaged headers and files of the
// wrong container refused with a message naming the file, a file that a Read
// ended early completed with zeros, and the conversion of files on disk.
#include "Tifiles.h"

#include "ContainerConversion.h"
#include "FiadFixture.h"

#include <gtest/gtest.h>

namespace {

// A FIAD header of a data file: flags, records per sector, record length and
// a level-3 count that is not the same read in either byte order.
Bytes DataFileFiad(const std::string& name, std::uint8_t flags, std::uint8_t recordLength,
                   int sectors) {
    fiad::Header header = fiad::NewHeader(name);
    header[12] = flags;
    header[13] = std::uint8_t(recordLength == 0 ? 1 : 256 / recordLength);
    header[14] = std::uint8_t(sectors >> 8);
    header[15] = std::uint8_t(sectors);
    header[17] = recordLength;
    header[18] = 0x03; // 259 records, least significant byte first
    header[19] = 0x01;
    Bytes file(header.begin(), header.end());
    const Bytes data = RecordData(sectors * 4, 7);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

TEST(TifilesTest, HeaderCarriesTheFiadFieldsInItsOwnLayout) {
    TempFolder temp;
    WriteFiad(temp.dir(), "TiProg1", RecordData(5, 1), 5);
    const Bytes fiadFile = ReadAll(temp / "TiProg1");
    std::size_t missing = 99;
    const Bytes t = tifiles::FiadToTifiles(fiadFile, "TiProg1", missing);
    EXPECT_EQ(missing, 0u);
    const Bytes expected = {0x07, 'T', 'I', 'F', 'I', 'L', 'E', 'S', 0,   2,   1,   0,   64,
                            0,    0,   0,   'T', 'i', 'P', 'r', 'o', 'g', '1', ' ', ' ', ' '};
    EXPECT_EQ(Bytes(t.begin(), t.begin() + 26), expected);
    EXPECT_EQ(Bytes(t.begin() + 26, t.begin() + 128), Bytes(102, 0));
    EXPECT_EQ(Bytes(t.begin() + 128, t.end()), FiadData(temp / "TiProg1"));

    const Bytes data = tifiles::FiadToTifiles(DataFileFiad("LIST", 0x80, 80, 3), "LIST", missing);
    // The level-3 count low byte first, as in the descriptor.
    EXPECT_EQ(Bytes(data.begin() + 8, data.begin() + 16),
              (Bytes{0, 3, 0x80, 3, 0, 80, 0x03, 0x01}));
    const tifiles::Header h = tifiles::ReadHeader(data, data.size(), "LIST");
    EXPECT_EQ(h.level3Records, 259);
    EXPECT_EQ(tifiles::TypeName(h), "DIS/VAR 80");
}

TEST(TifilesTest, FiadToTifilesToFiadIsByteIdentical) {
    TempFolder temp;
    for (const int records : {1, 4, 5, 255}) {
        const std::string name = "GAME" + std::to_string(records);
        WriteFiad(temp.dir(), name, RecordData(records, records), records);
        const Bytes original = ReadAll(temp / name);
        std::size_t missing = 0;
        const Bytes t = tifiles::FiadToTifiles(original, name, missing);
        EXPECT_EQ(tifiles::TifilesToFiad(t, "x", name), original) << name;
    }
    const Bytes data = DataFileFiad("SCORES", 0x02, 64, 2);
    std::size_t missing = 0;
    EXPECT_EQ(
        tifiles::TifilesToFiad(tifiles::FiadToTifiles(data, "SCORES", missing), "x", "SCORES"),
        data);
}

TEST(TifilesTest, DamagedHeadersAndWrongContainersAreRefusedWithAMessage) {
    tifiles::Header good;
    good.sectors = 2;
    good.flags = tifiles::ProgramFlag;
    const Bytes file = TifilesFile(good, Bytes(512, 0x11));
    Bytes wrongMagic = file;
    wrongMagic[3] = 'X';
    Bytes pastTheEnd = file;
    pastTheEnd[9] = 3;
    const Bytes shortHeader(file.begin(), file.begin() + 100);
    const struct {
        const char* what;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"wrong magic", wrongMagic,
         "File 'in.tfi' is not a TIFILES file: it does not begin with 0x07 \"TIFILES\""},
        {"past the end", pastTheEnd,
         "File 'in.tfi' is a damaged TIFILES file: its header gives 3 sectors (768 bytes), but it "
         "holds 512 bytes of data"},
        {"short header", shortHeader,
         "File 'in.tfi' is a damaged TIFILES file: it is shorter than its 128-byte header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            tifiles::TifilesToFiad(c.bytes, "in.tfi", "OUT");
            ADD_FAILURE() << "accepted";
        } catch (const tifiles::BadFile& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    std::size_t missing = 0;
    EXPECT_THROW(tifiles::FiadToTifiles(file, "in.tfi", missing),
                 tifiles::BadFile); // TIFILES already
    Bytes emptyFiad(128, 0);
    emptyFiad[15] = 1;
    emptyFiad.resize(128 + 300);
    EXPECT_THROW(tifiles::FiadToTifiles(emptyFiad, "E", missing),
                 tifiles::BadFile); // more than one sector
}

// Files as other tools write them, each laid out here byte by byte from the
// format: the header fields, the level-3 count low byte first, the name, the
// extended header's flag and dates. Each reads with its fields, becomes the
// FIAD file whose header is the disk descriptor's first 28 bytes, and comes
// back byte for byte; an empty file (no sectors) goes both ways.
TEST(TifilesTest, FilesLaidOutByHandReadAndComeBackByteForByte) {
    const std::uint8_t dates[8] = {0x5A, 0x3C, 0x12, 0x84, 0x5B, 0x01, 0x12, 0x85};
    const struct {
        const char* what;
        Bytes fields; // bytes 8 to 15
        const char* name;
        bool extended;
        int level3;
        const char* type;
        int dataBytes;
    } cases[] = {
        {"DIS/FIX 80, 300 records", {0x00, 0x64, 0x00, 0x03, 0x00, 0x50, 0x2C, 0x01}, "RECORDS   ", true, 300,
         "DIS/FIX 80", 100 * 256},
        {"INT/VAR 254 in 2 sectors", {0x00, 0x02, 0x82, 0x01, 0x5A, 0xFE, 0x02, 0x00}, "SCORES    ", true, 2,
         "INT/VAR 254", 512},
        {"PROGRAM of 300 bytes", {0x00, 0x02, 0x01, 0x00, 0x2C, 0x00, 0x00, 0x00}, "GAME      ", false, 0, "PROGRAM",
         512},
        {"empty DIS/VAR 80", {0x00, 0x00, 0x80, 0x03, 0x00, 0x50, 0x00, 0x00}, "EMPTY     ", false, 0, "DIS/VAR 80",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = {0x07, 'T', 'I', 'F', 'I', 'L', 'E', 'S'};
        file.insert(file.end(), c.fields.begin(), c.fields.end());
        file.insert(file.end(), c.name, c.name + 10);
        file.resize(128, 0);
        if (c.extended) {
            file[28] = file[29] = 0xFF;
            std::copy_n(dates, 8, file.begin() + 30);
        }
        const Bytes data = RecordData(c.dataBytes / 64, 9);
        file.insert(file.end(), data.begin(), data.end());

        const tifiles::Header h = tifiles::ReadHeader(file, file.size(), "in");
        EXPECT_EQ(h.level3Records, c.level3);
        EXPECT_EQ(tifiles::TypeName(h), c.type);
        EXPECT_EQ(h.sectors * 256, c.dataBytes);

        std::string name(c.name);
        name.erase(name.find(' '));
        const Bytes fiadFile = tifiles::TifilesToFiad(file, "in", name);
        // The descriptor's layout: name, 2 reserved bytes, flags, records per sector, sectors
        // high byte first, EOF offset, record length, level-3 count low byte first, dates.
        Bytes descriptor(c.name, c.name + 10);
        descriptor.insert(descriptor.end(), {0, 0, c.fields[2], c.fields[3], c.fields[0], c.fields[1], c.fields[4],
                                             c.fields[5], c.fields[6], c.fields[7]});
        descriptor.insert(descriptor.end(), dates, dates + 8);
        if (!c.extended) std::fill(descriptor.end() - 8, descriptor.end(), 0);
        EXPECT_EQ(Bytes(fiadFile.begin(), fiadFile.begin() + 28), descriptor);
        EXPECT_EQ(Bytes(fiadFile.begin() + 28, fiadFile.begin() + 128), Bytes(100, 0));
        EXPECT_EQ(Bytes(fiadFile.begin() + 128, fiadFile.end()), data);

        std::size_t missing = 1;
        EXPECT_EQ(tifiles::FiadToTifiles(fiadFile, name, missing), file);
        EXPECT_EQ(missing, 0u);
    }
}

// A Read that ended early leaves less data than the header gives: the TIFILES
// file holds whole sectors, the missing bytes as zeros, and says how many.
TEST(TifilesTest, FileEndedEarlyIsCompletedWithZeros) {
    TempFolder temp;
    WriteFiad(temp.dir(), "Broken2", RecordData(3, 2), 5);
    std::size_t missing = 0;
    const Bytes t = tifiles::FiadToTifiles(ReadAll(temp / "Broken2"), "Broken2", missing);
    EXPECT_EQ(missing, 512u - 384u);
    ASSERT_EQ(t.size(), 128u + 512u);
    Bytes data = FiadData(temp / "Broken2");
    data.resize(512, 0);
    EXPECT_EQ(Bytes(t.begin() + 128, t.end()), data);
}

// On disk: the FIAD file made from a TIFILES file is named after its output,
// and bytes behind the sectors the header gives (transfer padding) are dropped.
TEST(TifilesTest, ConvertsFilesOnDisk) {
    TempFolder temp;
    WriteFiad(temp.dir(), "HELLO", RecordData(2, 3), 2);
    EXPECT_EQ(ConvertContainer(temp / "HELLO", temp / "hello.tfi", Container::Tifiles).missingBytes,
              0u);
    Bytes padded = ReadAll(temp / "hello.tfi");
    padded.insert(padded.end(), 128, 0x1A);
    WriteAll(temp / "hello.tfi", padded);
    ConvertContainer(temp / "hello.tfi", temp / "HELLO2", Container::Fiad);
    Bytes expected = ReadAll(temp / "HELLO");
    expected[5] = '2';
    EXPECT_EQ(ReadAll(temp / "HELLO2"), expected);
    EXPECT_THROW(ConvertContainer(temp / "HELLO", temp / "out", Container::Fiad), tifiles::BadFile);
    EXPECT_FALSE(std::filesystem::exists(temp / "out"));
}

} // namespace
