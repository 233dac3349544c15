// The disk image export against FIAD files built in a temporary folder: the
// volume block, index, descriptors, data and filler sectors of the image, the
// lists it refuses, partial last sectors, renamed rows and input/output errors.
#include "ExportDiskImage.h"
#include "DiskReader.h"
#include "FiadFixture.h"
#include "IoError.h"
#include "MemoryWindow.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

constexpr int S = disk::SectorSize;

// Keeps every switch of ButDoad, to see it off during the export and on after.
class DoadWindow : public MemoryWindow {
public:
    void setDoadEnabled(bool enable) override {
        doadSwitches.push_back(enable);
        MemoryWindow::setDoadEnabled(enable);
    }
    std::vector<bool> doadSwitches;
};

// Row names, each repeated as often as given.
std::vector<std::string> Rows(std::initializer_list<std::pair<const char*, int>> runs) {
    std::vector<std::string> rows;
    for (const auto& [name, times] : runs) rows.insert(rows.end(), std::size_t(times), name);
    return rows;
}

Bytes SectorOf(const Bytes& image, int s) { return Bytes(image.begin() + s * S, image.begin() + (s + 1) * S); }

int IndexEntry(const Bytes& image, int i) { return image[S + 2 * i] * 256 + image[S + 2 * i + 1]; }

class DiskImageTest : public ::testing::Test {
protected:
    // Lists a file of the folder as the next row, as a Read does.
    void AddRow(const std::string& hostName, const std::string& cell = "") {
        const int row = ++decoded.DecodedCount;
        decoded.DecodedFiles[row] = hostName;
        window.setFileListCell(0, row, cell.empty() ? hostName : cell);
    }
    // A complete FIAD file of the given records, listed as the next row.
    Bytes AddFile(const std::string& name, int records) {
        WriteFiad(folder.dir(), name, RecordData(records, decoded.DecodedCount), records);
        AddRow(name);
        return FiadData(folder / name);
    }
    Bytes Export() {
        ExportDiskImage(window, decoded, image);
        return ReadAll(image);
    }
    // The filler from sector g on: sector s holds (s - g) mod 256 in every byte.
    static void ExpectFiller(const Bytes& disk, int g) {
        for (int s = g; s < doad::TotalSectors; ++s)
            ASSERT_EQ(SectorOf(disk, s), Bytes(S, std::uint8_t((s - g) % 256))) << "sector " << s;
    }

    TempFolder folder;
    DoadWindow window;
    DecodedFileList decoded{.DecodedCount = 0, .DecodedFiles = {}, .FiadPath = folder.dir()};
    std::string image = folder / "test.dsk";
};

TEST_F(DiskImageTest, NoFilesGivesVolumeBlockZeroIndexAndFiller) {
    const Bytes disk = Export();
    ASSERT_EQ(disk.size(), std::size_t(360 * S));
    Bytes volume(S, 0);
    const std::string head = "TESTDISK  \x01\x68\x09" "DSK \x28\x01\x01";
    std::copy(head.begin(), head.end(), volume.begin());
    // The bitmap: sectors 0 and 1 used, 2 to 359 free, the sectors past the disk's end used.
    volume[56] = 0x03;
    std::fill(volume.begin() + 56 + 45, volume.end(), 0xFF);
    EXPECT_EQ(SectorOf(disk, 0), volume);
    EXPECT_EQ(SectorOf(disk, 1), Bytes(S, 0));
    ExpectFiller(disk, 2);
    EXPECT_EQ(SectorOf(disk, 258), Bytes(S, 0));
    EXPECT_EQ(window.doadSwitches, (std::vector<bool>{false, true}));
    EXPECT_TRUE(window.messages().empty());
}

struct LayoutCase {
    const char* what;
    std::vector<int> records;          // per file, complete FIAD files
    std::vector<int> descriptors;      // expected index entries = descriptor sectors
    std::vector<std::array<int, 6>> sizeAndChain; // bytes 14, 15, 16, 28, 29, 30
    int fillerFrom;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

class DiskImageLayout : public DiskImageTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DiskImageLayout, DescriptorsDataAndFillerLieWhereTheIndexSays) {
    const LayoutCase& c = GetParam();
    std::vector<Bytes> data;
    for (std::size_t i = 0; i < c.records.size(); ++i)
        data.push_back(AddFile("TiProg" + std::to_string(i + 1), c.records[i]));
    const Bytes disk = Export();
    ASSERT_EQ(disk.size(), std::size_t(360 * S));
    for (std::size_t i = 0; i < c.records.size(); ++i) {
        SCOPED_TRACE("file " + std::to_string(i + 1));
        const int at = c.descriptors[i];
        ASSERT_EQ(IndexEntry(disk, int(i)), at);
        const Bytes descriptor = SectorOf(disk, at);
        const std::string name = "TiProg" + std::to_string(i + 1) + "   ";
        EXPECT_EQ(std::string(descriptor.begin(), descriptor.begin() + 10), name);
        EXPECT_EQ(descriptor[12], 1);
        const auto& want = c.sizeAndChain[i];
        const int offsets[6] = {14, 15, 16, 28, 29, 30};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(descriptor[offsets[k]], want[k]) << "byte " << offsets[k];
        Bytes rest(descriptor.begin() + 31, descriptor.end());
        rest.insert(rest.end(), descriptor.begin() + 17, descriptor.begin() + 28);
        rest.insert(rest.end(), descriptor.begin() + 10, descriptor.begin() + 12);
        rest.push_back(descriptor[13]);
        EXPECT_EQ(rest, Bytes(rest.size(), 0));
        EXPECT_EQ(Bytes(disk.begin() + (at + 1) * S, disk.begin() + (at + 1) * S + data[i].size()), data[i]);
    }
    for (int i = int(c.records.size()); i < disk::IndexEntries; ++i) ASSERT_EQ(IndexEntry(disk, i), 0);
    ExpectFiller(disk, c.fillerFrom);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DiskImageLayout,
    ::testing::Values(
        LayoutCase{"five records: two sectors, the EOF offset 64 of the header",
                   {5}, {2}, {{{0, 2, 64, 3, 0x10, 0x00}}}, 5},
        LayoutCase{"255 records: 64 sectors, the last of 192 bytes", {255}, {2}, {{{0, 64, 192, 3, 0xF0, 0x03}}}, 67},
        LayoutCase{"one and two sectors", {4, 8}, {2, 4}, {{{0, 1, 0, 3, 0x00, 0x00}}, {{0, 2, 0, 5, 0x10, 0x00}}}, 7}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(DiskImageTest, SecondExportWithFewerFilesListsOnlyTheNewOnes) {
    AddFile("TiProg1", 5);
    AddFile("TiProg2", 5);
    AddFile("TiProg3", 5);
    Export();
    decoded.DecodedCount = 0;
    const Bytes data = AddFile("Other1", 4);
    const Bytes disk = Export();
    ASSERT_EQ(disk.size(), std::size_t(360 * S));
    EXPECT_EQ(IndexEntry(disk, 0), 2);
    for (int i = 1; i < disk::IndexEntries; ++i) ASSERT_EQ(IndexEntry(disk, i), 0);
    EXPECT_EQ(SectorOf(disk, 3), data);
    ExpectFiller(disk, 4);
}

TEST_F(DiskImageTest, PartialLastSectorIsZeroPaddedAndKeepsTheFollowingPlaces) {
    // Announced 5 records, 3 read: 192 bytes and 192 padding zeros, 1.5 sectors.
    WriteFiad(folder.dir(), "Broken1", RecordData(3, 7), 5);
    AddRow("Broken1");
    // Only a header of no sectors: an empty file, its descriptor and no data sector.
    const fiad::Header header = fiad::NewHeader("Empty2");
    WriteAll(folder / "Empty2", Bytes(header.begin(), header.end()));
    AddRow("Empty2");
    const Bytes next = AddFile("TiProg3", 4);
    const Bytes partial = FiadData(folder / "Broken1");
    ASSERT_EQ(partial.size(), 384u);

    const Bytes disk = Export();
    ASSERT_EQ(disk.size(), std::size_t(360 * S));
    const Bytes first = SectorOf(disk, 2);
    // The header's length (5 records: 320 bytes), the missing records zeros.
    EXPECT_EQ((std::array<int, 6>{first[14], first[15], first[16], first[28], first[29], first[30]}),
              (std::array<int, 6>{0, 2, 64, 3, 0x10, 0}));
    Bytes padded = partial;
    padded.resize(2 * S, 0);
    EXPECT_EQ(Bytes(disk.begin() + 3 * S, disk.begin() + 5 * S), padded);

    EXPECT_EQ(IndexEntry(disk, 1), 5);
    const Bytes second = SectorOf(disk, 5);
    EXPECT_EQ((std::array<int, 6>{second[14], second[15], second[16], second[28], second[29], second[30]}),
              (std::array<int, 6>{0, 0, 0, 0, 0, 0}));

    EXPECT_EQ(IndexEntry(disk, 2), 6);
    EXPECT_EQ(std::string(disk.begin() + 6 * S, disk.begin() + 6 * S + 10), "TiProg3   ");
    EXPECT_EQ(SectorOf(disk, 7), next);
    ExpectFiller(disk, 8);
    EXPECT_EQ(window.history().back(), "File '" + (folder / "Broken1") +
                                           "' holds 128 bytes fewer than its header gives (a Read ended it early): "
                                           "they are zeros on the disk image");
}

TEST_F(DiskImageTest, RenamedRowTakesTheHostFileFromDecodedFilesAndTheNameFromTheCell) {
    const Bytes data = AddFile("GAMENAME", 4);
    window.setFileListCell(0, 1, "GAMENAME12");
    const Bytes disk = Export();
    EXPECT_EQ(std::string(disk.begin() + 2 * S, disk.begin() + 2 * S + 10), "GAMENAME12");
    EXPECT_EQ(SectorOf(disk, 3), data);
}

TEST_F(DiskImageTest, ExactlyFullDiskAndAFullIndexAreExported) {
    // 5 x (1 + 64) + (1 + 32) = 358 sectors: the disk without a filler sector.
    for (int i = 1; i <= 5; ++i) AddFile("Big" + std::to_string(i), 255);
    const Bytes last = AddFile("Last6", 128);
    const Bytes disk = Export();
    ASSERT_EQ(disk.size(), std::size_t(360 * S));
    EXPECT_EQ(IndexEntry(disk, 5), 327);
    EXPECT_EQ(Bytes(disk.begin() + 328 * S, disk.end()), last);

    decoded.DecodedCount = 0;
    AddFile("One", 1);
    for (int i = 2; i <= disk::IndexEntries; ++i) AddRow("One");
    const DiskReader full(Export());
    ASSERT_EQ(full.files().size(), std::size_t(disk::IndexEntries));
    for (int i = 0; i < disk::IndexEntries; ++i) {
        const std::string name = i == 0 ? "One" : "One" + std::to_string(i);
        const auto found = full.find(name);
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->descriptor, 2 + 2 * i) << name;
    }
    ExpectFiller(ReadAll(image), 258);
}

TEST_F(DiskImageTest, ListsThatDoNotFitAreRefusedBeforeTheImageIsTouched) {
    WriteFiad(folder.dir(), "One", RecordData(1, 1), 1);
    WriteFiad(folder.dir(), "Big", RecordData(255, 2), 255);
    const Bytes oldImage = {'o', 'l', 'd'};
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"129 files", Rows({{"One", 129}}),
         "Too many files for the disk image: 129 files, at most 128 fit"},
        {"359 sectors: 5 x (1 + 64) + 17 x (1 + 1)", Rows({{"Big", 5}, {"One", 17}}),
         "The files do not fit on the disk image: they need 359 sectors, 358 are free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        decoded.DecodedCount = 0;
        for (const auto& name : c.rows) AddRow(name);
        for (const bool existing : {false, true}) {
            std::filesystem::remove(image);
            if (existing) WriteAll(image, oldImage);
            window.doadSwitches.clear();
            try {
                ExportDiskImage(window, decoded, image);
                ADD_FAILURE() << "exported";
            } catch (const doad::ExportRefused& e) {
                EXPECT_STREQ(e.what(), c.message);
            }
            if (existing)
                EXPECT_EQ(ReadAll(image), oldImage);
            else
                EXPECT_FALSE(std::filesystem::exists(image));
            EXPECT_EQ(window.doadSwitches, (std::vector<bool>{false, true}));
        }
    }
}

TEST_F(DiskImageTest, NamesFollowTheTiRulesAndEveryChangeIsReported) {
    const char* cells[] = {"Prög ram1", "TiProg.1", "TiProg1", "TiProg1", "GAMENAME12X", "GAMENAME12Y", "GAME"};
    for (const char* cell : cells) {
        WriteFiad(folder.dir(), "F" + std::to_string(decoded.DecodedCount + 1), RecordData(1, 1), 1);
        AddRow("F" + std::to_string(decoded.DecodedCount + 1), cell);
    }
    const DiskReader disk(Export());
    const std::vector<std::string> rowOrder = {"Pr_g_ram1", "TiProg_1", "TiProg1", "TiProg11",
                                               "GAMENAME12", "GAMENAME11", "GAME"};
    for (std::size_t i = 0; i < rowOrder.size(); ++i) {
        const auto found = disk.find(rowOrder[i]);
        ASSERT_TRUE(found) << rowOrder[i];
        EXPECT_EQ(found->descriptor, 2 + 2 * int(i)) << rowOrder[i]; // descriptors stay in row order
    }
    const std::string rule = " on the disk image: a TI file name has at most 10 characters of printable ASCII, "
                             "without space or period";
    EXPECT_EQ(window.history(), (std::vector<std::string>{
                                    "'Prög ram1' is named Pr_g_ram1" + rule,
                                    "'TiProg.1' is named TiProg_1" + rule,
                                    "'TiProg1' is named TiProg11 on the disk image: TiProg1 is the name of an earlier file",
                                    "'GAMENAME12X' is named GAMENAME12" + rule,
                                    "'GAMENAME12Y' is named GAMENAME11 on the disk image: GAMENAME12 is the name of an "
                                    "earlier file",
                                }));
}

TEST_F(DiskImageTest, TheIndexIsSortedByNameAndABinarySearchFindsEveryFile) {
    const std::vector<std::string> rows = {"ZETA", "alpha", "Beta", "_x", "A~", "A", "AB", "A!", "9LIVES", "~"};
    for (const std::string& name : rows) AddFile(name, 1 + int(name.size()));
    const DiskReader disk(Export());
    std::vector<std::string> indexed;
    for (const DiskFile& f : disk.files()) indexed.push_back(DiskReader::Padded(f.name));
    ASSERT_EQ(indexed.size(), rows.size());
    EXPECT_TRUE(std::is_sorted(indexed.begin(), indexed.end())) << ::testing::PrintToString(indexed);
    int descriptor = 2;
    for (const std::string& name : rows) {
        const auto found = disk.find(name);
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->descriptor, descriptor) << name;
        EXPECT_EQ(disk.data(*found), FiadData(folder / name)) << name;
        descriptor += 1 + found->sectors;
    }
    EXPECT_FALSE(disk.find("BETA"));
    EXPECT_TRUE(window.history().empty());
}

TEST_F(DiskImageTest, TheBitmapMarksExactlyTheSectorsInUse) {
    AddFile("One", 4);    // sectors 2, 3
    AddFile("Two", 8);    // 4 to 6
    AddFile("Big", 255);  // 7 to 71
    const DiskReader disk(Export());
    for (int s = 0; s < 1600; ++s) ASSERT_EQ(disk.used(s), s < 72 || s >= 360) << "sector " << s;
    EXPECT_EQ(disk.freeSectors(), 360 - 72);
}

TEST_F(DiskImageTest, AFileShorterThanItsHeaderIsRefusedBeforeTheImageIsTouched) {
    AddFile("Good", 1);
    WriteAll(image, {'o', 'l', 'd'});
    for (const Bytes& content : {Bytes{}, Bytes(100, 'x')}) {
        WriteAll(folder / "Short", content);
        decoded.DecodedCount = 1;
        AddRow("Short");
        try {
            ExportDiskImage(window, decoded, image);
            ADD_FAILURE() << "exported";
        } catch (const doad::ExportRefused& e) {
            EXPECT_EQ(e.what(), "File '" + (folder / "Short") + "' is no FIAD file: it has " +
                                    std::to_string(content.size()) + " bytes, less than its 128-byte header");
        }
        EXPECT_EQ(ReadAll(image), (Bytes{'o', 'l', 'd'}));
    }
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"Good", "Short", "test.dsk"}));
}

TEST_F(DiskImageTest, InputOutputErrorsAreRaisedWithButDoadEnabledAgain) {
    AddFile("TiProg1", 5);
    AddRow("Missing2");
    WriteAll(image, {'o', 'l', 'd'});
    EXPECT_THROW(ExportDiskImage(window, decoded, image), IoError);
    EXPECT_EQ(ReadAll(image), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(window.doadSwitches, (std::vector<bool>{false, true}));

    decoded.DecodedCount = 1;
    window.doadSwitches.clear();
    EXPECT_THROW(ExportDiskImage(window, decoded, folder / "no-such-folder/test.dsk"), IoError);
    EXPECT_EQ(window.doadSwitches, (std::vector<bool>{false, true}));
    EXPECT_TRUE(window.messages().empty());
}

} // namespace
