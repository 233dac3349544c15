// One record on tape: sync, the 64 bytes read from the FIAD file, the checksum,
// and the same 74 bytes again; and a FIAD file that ends inside the record.
#include "TapeRecord.h"
#include "TapeTestFiles.h"

#include "IoError.h"

#include <gtest/gtest.h>

namespace {

struct RecordRun {
    Bytes samples;
    EncoderState state;
};

// Writes records from data, which stands in for the FIAD file's data area.
RecordRun WriteRecords(const TempFolder& dir, const Bytes& data, int records) {
    WriteAll(dir / "data", data);
    RecordRun run;
    {
        BinaryFile source(dir / "data", BinaryFile::Mode::Read);
        BinaryFile file(dir / "out.raw", BinaryFile::Mode::Create);
        SampleOutput output(file);
        TapeSignal signal(run.state, output);
        try {
            for (int r = 0; r < records; ++r) WriteTapeRecord(signal, run.state, source);
        } catch (const IoError&) {
            output.flush();
            file.close();
            throw;
        }
        output.flush();
        file.close();
    }
    run.samples = ReadAll(dir / "out.raw");
    return run;
}

// The tape bytes of records alone, without the tape file's leader and trailer.
Bytes RecordBytes(const Bytes& data, int records) {
    const Bytes tape = TapeBytes(0, data, records);
    return Bytes(tape.begin() + 771, tape.end() - 1);
}

TEST(TapeRecord, ChecksumOfUniformRecords) {
    struct Case {
        std::uint8_t fill;
        std::uint8_t checksum;
        std::uint16_t sum;
    };
    for (const Case c : {Case{0xFF, 0xC0, 64 * 255}, Case{0x00, 0x00, 0}, Case{0x04, 0x00, 256}}) {
        TempFolder dir;
        const RecordRun run = WriteRecords(dir, Bytes(64, c.fill), 1);
        EXPECT_EQ(run.state.RecordSum, c.sum);
        EXPECT_EQ(run.state.RecordBuffer[64], c.checksum);
        EXPECT_EQ(run.samples, SignalOf(dir, RecordBytes(Bytes(64, c.fill), 1)));
    }
}

TEST(TapeRecord, TwoCopiesOfEachRecordInOrder) {
    TempFolder dir;
    const Bytes data = VariedData(3 * 64);
    const RecordRun run = WriteRecords(dir, data, 3);
    EXPECT_EQ(run.samples.size(), 3u * 1184 * 32);
    EXPECT_EQ(run.state.SamplesWritten, 3 * 1184 * 32);
    EXPECT_EQ(run.samples, SignalOf(dir, RecordBytes(data, 3)));
    EXPECT_TRUE(std::equal(data.end() - 64, data.end(), run.state.RecordBuffer.begin()));
}

TEST(TapeRecord, FileEndingInsideTheRecordStopsThereAfterTheBytesBefore) {
    TempFolder dir;
    const Bytes data = VariedData(10);
    EXPECT_THROW(WriteRecords(dir, data, 1), IoError);
    // The sync (9 bytes) and the 10 bytes that were there.
    Bytes expected(8, 0x00);
    expected.push_back(0xFF);
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(ReadAll(dir / "out.raw"), SignalOf(dir, expected));
}

} // namespace
