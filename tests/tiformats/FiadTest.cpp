// The FIAD file: the header as written, the padding and size bytes of Finish,
// the lengths read back from the header and from the file size, the rename.
#include "FiadFixture.h"
#include "IoError.h"

#include <gtest/gtest.h>

namespace {

// For 255 records: 255 x 64 = 16320 bytes, which is 63 full sectors and 192 bytes (eof). That
// takes 64 sectors with 64 bytes of padding, and the file has 128 + 64 x 256 = 16512 bytes. An eof
// of 0 means the last sector is full, as with 4 records.
struct FinishCase {
    int records;
    int padding;
    std::uint8_t sectorsLow, eof;
    std::size_t fileSize;
};

TEST(FiadTest, FinishPadsToWholeSectorsAndWritesTheSizeBytes) {
    for (const FinishCase fc : {FinishCase{1, 192, 1, 64, 384}, {4, 0, 1, 0, 384}, {5, 192, 2, 64, 640},
                                {255, 64, 64, 192, 16512}, {3, 64, 1, 192, 384}}) {
        SCOPED_TRACE(fc.records);
        TempFolder temp;
        const Bytes data = RecordData(fc.records, 3);
        WriteFiad(temp.dir(), "TiProg1", data, fc.records);
        const Bytes file = ReadAll(temp / "TiProg1");
        ASSERT_EQ(file.size(), fc.fileSize);
        const Bytes name = {'T', 'i', 'P', 'r', 'o', 'g', '1', ' ', ' ', ' '};
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 10), name);
        // Byte 14, the high byte of the sector count, is among those expected to be 0, since no
        // case here passes 64 sectors.
        for (int i = 10; i < 128; ++i) {
            const int want = i == 12 ? 1 : i == 15 ? fc.sectorsLow : i == 16 ? fc.eof : 0;
            EXPECT_EQ(file[i], want) << "header byte " << i;
        }
        EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 128 + long(data.size())), data);
        EXPECT_EQ(Bytes(file.end() - fc.padding, file.end()), Bytes(fc.padding, 0));
        // The header gives the exact length, but the file size only whole sectors: one record
        // reads back as 64 bytes here and as 256 from the size below.
        const fiad::DataLength back = fiad::LengthFromHeader(file[14], file[15], file[16]);
        EXPECT_EQ(back.bytes, fc.records * 64);
        EXPECT_EQ(back.records, fc.records);
        EXPECT_EQ(fiad::LengthFromFileSize(std::int64_t(file.size())), std::int64_t(file.size()) - 128);
    }
}

TEST(FiadTest, NameFieldKeepsTenBytesCutBetweenCharacters) {
    struct Case {
        const char* name;
        const char* field;
    };
    // A character that would cross byte 10 is dropped whole and blanks fill its place: 8 letters
    // and the 3-byte euro sign make 11 bytes, so two blanks follow the letters.
    for (const Case c : {Case{"ABCDEFGHIJKL", "ABCDEFGHIJ"}, {"ab", "ab        "},
                         {"ABCDEFGHIé", "ABCDEFGHI "},           // é would end past byte 10
                         {"ABCDEFGHé", "ABCDEFGHé"},             // exactly 10 bytes
                         {"ABCDEFG\xE2\x82\xAC", "ABCDEFG\xE2\x82\xAC"}, // a 3-byte euro sign fits
                         {"ABCDEFGH\xE2\x82\xAC", "ABCDEFGH  "},
                         {"ABCDEFGHI\xFF\xFF", "ABCDEFGHI\xFF"}}) {   // stray bytes count one each
        SCOPED_TRACE(c.name);
        const auto field = fiad::NameField(c.name);
        EXPECT_EQ(std::string(field.begin(), field.end()), c.field);
    }
}

TEST(FiadTest, LengthFromTheHeaderOfAFileFromElsewhere) {
    struct Case {
        std::uint8_t hi, lo, eof;
        int bytes, records;
    };
    // With a nonzero eof the last sector counts only that many bytes: 2 sectors and 64 give 256 +
    // 64 = 320. A part of a record is not counted, so 100 bytes hold 1 record.
    for (const Case c : {Case{0, 2, 64, 320, 5}, {0, 1, 0, 256, 4}, {0, 1, 100, 100, 1}, {1, 0, 0, 65536, 1024},
                         {0, 0, 0, 0, 0}}) {
        const fiad::DataLength l = fiad::LengthFromHeader(c.hi, c.lo, c.eof);
        EXPECT_EQ(l.bytes, c.bytes);
        EXPECT_EQ(l.records, c.records);
    }
}

TEST(FiadTest, FileEndedEarlyStillDescribesTheAnnouncedCount) {
    TempFolder temp;
    WriteFiad(temp.dir(), "Short", RecordData(2, 1), 6);
    const Bytes file = ReadAll(temp / "Short");
    // 2 records written, padding counted from 6 x 64 = 384: 128 zeros.
    EXPECT_EQ(file.size(), 128u + 128 + 128);
    // The size bytes come from the announced 384 bytes, not the 128 written: 2 sectors, the last
    // one used up to 384 - 256 = 128.
    EXPECT_EQ(file[15], 2);
    EXPECT_EQ(file[16], 128);
}

TEST(FiadTest, CreateReplacesAnExistingFileWhenFinished) {
    TempFolder temp;
    WriteFiad(temp.dir(), "F", RecordData(8, 1), 8);
    const Bytes old = ReadAll(temp / "F");
    {
        fiad::FiadWriter abandoned;
        abandoned.Create(temp.dir(), "F");
        abandoned.AppendRecord(RecordData(1, 3).data());
        // Read while the writer is still open: neither Create nor AppendRecord may touch the file
        // under the final name.
        EXPECT_EQ(ReadAll(temp / "F"), old);
        abandoned.Abandon();
    }
    EXPECT_EQ(ReadAll(temp / "F"), old);
    WriteFiad(temp.dir(), "F", RecordData(1, 2), 1);
    // The old file had 128 + 512 = 640 bytes, so 384 shows that nothing of its tail is left.
    EXPECT_EQ(ReadAll(temp / "F").size(), 384u);
    // No second file may stay in the folder, from the abandoned writer or from the finished one.
    EXPECT_EQ(temp.names(), std::vector<std::string>{"F"});
}

TEST(FiadTest, RenameChangesOnlyTheNameField) {
    TempFolder temp;
    WriteFiad(temp.dir(), "TiProg1", RecordData(5, 2), 5);
    const Bytes before = ReadAll(temp / "TiProg1");
    // The host file keeps its name, so it is read back under TiProg1; only the name inside the
    // header becomes GAME.
    fiad::RenameHeader(temp / "TiProg1", "GAME");
    const Bytes after = ReadAll(temp / "TiProg1");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::string(after.begin(), after.begin() + 10), "GAME      ");
    EXPECT_EQ(Bytes(after.begin() + 10, after.end()), Bytes(before.begin() + 10, before.end()));
}

TEST(FiadTest, CreateInAMissingFolderRaisesIoError) {
    TempFolder temp;
    fiad::FiadWriter writer;
    EXPECT_THROW(writer.Create(temp / "no/", "X"), IoError);
    // A failed Create must leave the writer closed, not half open.
    EXPECT_FALSE(writer.isOpen());
}

} // namespace
