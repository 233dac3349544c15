// Write then Read: a FIAD file put on tape by the Write command and read back
// by the Read command comes back byte for byte, header and data, over a table
// of record counts with varied data, and so does the sample tape's program.
#include "TapeTestFiles.h"

#include "MemoryWindow.h"
#include "ReadCommand.h"
#include "WriteCommand.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A FIAD file as the Read command writes it under the name TiProg1.
Bytes OriginalFiad(const TempFolder& dir, int records) {
    std::filesystem::create_directory(dir / "original");
    const Bytes data = VariedData(std::size_t(records) * 64, std::uint32_t(records));
    fiad::FiadWriter writer;
    writer.Create(dir / "original/", "TiProg1");
    for (int r = 0; r < records; ++r) writer.AppendRecord(data.data() + r * 64);
    writer.Finish(std::uint16_t(records));
    return ReadAll(dir / "original/TiProg1");
}

// Writes fiadName to a tape in dir, reads that tape with the noise level 20 and
// gives back the one FIAD file the Read made (dir/read/TiProg1).
Bytes WriteThenRead(const TempFolder& dir, const std::string& fiadName) {
    MemoryWindow writeWindow;
    EncoderState encoder;
    EXPECT_TRUE(RunWriteCommand(writeWindow, encoder, fiadName, dir / "record.wav"));

    std::filesystem::create_directory(dir / "read");
    MemoryWindow readWindow;
    auto decoder = std::make_unique<DecoderState>();
    SignalLevels levels;
    levels.NoiseLevel = 20;
    levels.UpperLevel = 148;
    levels.LowerLevel = 108;
    DecodedFileList decoded;
    const ReadOutcome outcome =
        RunReadCommand(readWindow, *decoder, levels, decoded, dir / "record.wav", dir / "read/TiProg");

    EXPECT_TRUE(outcome.started);
    EXPECT_EQ(outcome.tapeFilesFound, 1);
    EXPECT_EQ(outcome.tapeFilesWithError, 0);
    EXPECT_EQ(decoded.DecodedCount, 1);
    return FileExists(dir / "read/TiProg1") ? ReadAll(dir / "read/TiProg1") : Bytes();
}

TEST(RoundTrip, WriteThenReadGivesBackTheFiadFile) {
    for (const int records : {1, 4, 5, 127, 255}) {
        SCOPED_TRACE(testing::Message() << records << " records");
        TempFolder dir;
        const Bytes original = OriginalFiad(dir, records);
        EXPECT_EQ(WriteThenRead(dir, dir / "original/TiProg1"), original);
    }
}

TEST(RoundTrip, SampleTapeGivesBackItsProgram) {
    const std::string sample =
        (std::filesystem::path(__FILE__).parent_path() / "../../samples/HELLO").lexically_normal().string();
    ASSERT_TRUE(FileExists(sample));
    TempFolder dir;
    const Bytes original = ReadAll(sample);
    const Bytes read = WriteThenRead(dir, sample);
    // Everything but the name field, which the Read fills with its own name.
    ASSERT_EQ(read.size(), original.size());
    EXPECT_TRUE(std::equal(original.begin() + fiad::NameLength, original.end(), read.begin() + fiad::NameLength));
}

} // namespace
