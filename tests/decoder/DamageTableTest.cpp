// The default decoder over a table of damage as worn tapes have it, on a tape
// of six records written by the Write command: copies and records silenced,
// noise bursts, a header faded out, splices that cut or repeat samples, a
// tape that ends inside a file; a damaged header among three tape files; a
// record of zeros whose copies are silence or hiss; an exact read of a file it
// says may contain errors. Each record of the file written is right and
// in its own place, or the log names it; a file is "Ok", and lorvenix-cli
// read exits 0, only when every record is right.
#include "DecoderFixture.h"
#include "EncodedTape.h"
#include "Impairments.h"
#include "RobustDecoder.h"
#include "ShellRun.h"

#include <filesystem>
#include <functional>

namespace {

constexpr int Records = 6;
constexpr std::size_t CopySamples = 592 * 32;
constexpr std::size_t RecordSamples = 2 * CopySamples;
constexpr std::size_t Ms = 441 / 10; // samples in a millisecond, near enough

// Record r's pair starts at place[r]; copy k at place[r] + k * CopySamples.
using Places = std::vector<std::size_t>;

Signal Silenced(Signal s, std::size_t from, std::size_t count) {
    std::fill(s.begin() + std::ptrdiff_t(from), s.begin() + std::ptrdiff_t(from + count), 0.0f);
    return s;
}

Signal Cut(Signal s, std::size_t from, std::size_t count) {
    s.erase(s.begin() + std::ptrdiff_t(from), s.begin() + std::ptrdiff_t(from + count));
    return s;
}

Signal Repeated(Signal s, std::size_t from, std::size_t count) {
    const Signal again(s.begin() + std::ptrdiff_t(from), s.begin() + std::ptrdiff_t(from + count));
    s.insert(s.begin() + std::ptrdiff_t(from + count), again.begin(), again.end());
    return s;
}

Signal Burst(Signal s, std::size_t from, std::size_t count) {
    const Signal noise = Noise(count, 0.6f, 11);
    for (std::size_t i = 0; i < count; ++i) s[from + i] = noise[i];
    return s;
}

Signal EndsAt(Signal s, std::size_t at) {
    s.resize(at);
    return s;
}

struct Damage {
    const char* name;
    std::function<Signal(const Signal&, const Places&)> apply;
    const char* status; // of the file's row
};

const Damage Table[] = {
    {"both_copies_of_record_1_silenced",
     [](const Signal& s, const Places& p) { return Silenced(s, p[1], RecordSamples); }, "Incomplete: record 1 lost"},
    {"one_copy_of_record_2_silenced",
     [](const Signal& s, const Places& p) { return Silenced(s, p[2], CopySamples); }, "Ok, recovered"},
    {"second_copy_of_record_0_silenced",
     [](const Signal& s, const Places& p) { return Silenced(s, p[0] + CopySamples, CopySamples); }, "Ok, recovered"},
    {"records_1_and_3_silenced",
     [](const Signal& s, const Places& p) { return Silenced(Silenced(s, p[1], RecordSamples), p[3], RecordSamples); },
     "Incomplete: records 1, 3 lost"},
    {"noise_burst_of_20_ms_in_record_1",
     [](const Signal& s, const Places& p) { return Burst(s, p[1] + 3000, 20 * Ms); }, "Ok, recovered"},
    {"noise_burst_of_20_ms_between_the_copies_of_record_1",
     [](const Signal& s, const Places& p) { return Burst(s, p[1] + CopySamples - 10 * Ms, 20 * Ms); },
     "Ok, recovered"},
    // The leader tone runs on into the first record's sync, which reads as a
    // damaged header; the records after it are read at their places.
    {"header_faded_out",
     [](const Signal& s, const Places& p) { return Silenced(s, p[0] - 24 * 32 - 200 * Ms, 200 * Ms + 24 * 32); },
     nullptr},
    {"noise_burst_over_the_header",
     [](const Signal& s, const Places& p) { return Burst(s, p[0] - 24 * 32 - 5 * Ms, 24 * 32 + 10 * Ms); }, nullptr},
    {"splice_cuts_30_ms_in_record_2",
     [](const Signal& s, const Places& p) { return Cut(s, p[2] + 3000, 30 * Ms); }, "Ok, recovered"},
    {"splice_repeats_30_ms_in_record_2",
     [](const Signal& s, const Places& p) { return Repeated(s, p[2] + 3000, 30 * Ms); }, "Ok, recovered"},
    {"splice_cuts_half_a_second_from_record_2", [](const Signal& s, const Places& p) {
         return Cut(s, p[2] + 3000, 500 * Ms);
     }, nullptr},
    {"tape_ends_in_the_last_records_second_copy",
     [](const Signal& s, const Places& p) { return EndsAt(s, p[5] + CopySamples + 5000); }, "Ok, recovered"},
    {"tape_ends_in_the_last_records_first_copy",
     [](const Signal& s, const Places& p) { return EndsAt(s, p[5] + 5000); }, "Incomplete: record 5 lost"},
    {"tape_ends_after_the_header",
     [](const Signal& s, const Places& p) { return EndsAt(s, p[0] + 1000); }, "Incomplete: 6 records lost"},
};

class DamageTableTest : public DecoderTest, public ::testing::WithParamInterface<Damage> {
  protected:
    void SetUp() override {
        original = EncodeTape(temp, "Tape", Records);
        clean = TapeSignal(temp / "Tape.wav");
        // The places of the records, as the default decoder finds them on the clean tape.
        const Bytes wav = ReadAll(temp / "Tape.wav");
        RobustDecoder decoder(ChangeKind::Slope);
        decoder.feed(wav.data() + 44, wav.size() - 44);
        decoder.finish();
        ASSERT_EQ(decoder.reading().files.size(), 1u);
        for (const RecordReads& r : decoder.reading().files[0].reads) places.push_back(std::size_t(r.start));
        ASSERT_EQ(places.size(), std::size_t(Records));
    }

    Bytes original;
    Signal clean;
    Places places;
};

TEST_F(DamageTableTest, RecordsStandAtTheirPlaces) {
    for (std::size_t r = 1; r < places.size(); ++r) EXPECT_NEAR(double(places[r] - places[r - 1]), RecordSamples, 2);
}

TEST_P(DamageTableTest, EveryRecordIsRightInItsPlaceOrNamed) {
    const Damage& d = GetParam();
    WriteWav(temp / "worn.wav", d.apply(clean, places), 44100);
    const ShellRun r = RunCli(temp, "read --fiad '" + (temp / "out") + "' '" + (temp / "worn.wav") + "'");
    const std::string log = r.out + r.err;
    const std::size_t row = r.out.find("\nout1\t");
    ASSERT_NE(row, std::string::npos) << log;
    const std::size_t statusAt = r.out.find('\t', r.out.find('\t', r.out.find('\t', row + 1) + 1) + 1) + 1;
    const std::string status = r.out.substr(statusAt, r.out.find('\n', statusAt) - statusAt);
    if (d.status) {
        EXPECT_EQ(status, d.status) << log;
    }
    // A header read damaged leaves the file incomplete, whatever its records.
    if (log.find("- Damaged header at ") != std::string::npos) {
        EXPECT_EQ(status.rfind("Incomplete: damaged header (", 0), 0u) << log;
    }
    const Bytes data = FiadData(temp / "out1");
    ASSERT_EQ(data.size() % 256, 0u);
    bool allRight = true;
    for (int rec = 0; rec < Records; ++rec) {
        const auto at = std::ptrdiff_t(rec * 64);
        const bool right = data.size() >= std::size_t(at + 64) &&
                           std::equal(data.begin() + at, data.begin() + at + 64, original.begin() + 128 + at);
        const std::string n = std::to_string(rec);
        const bool named = log.find("RECORD " + n + "\n") != std::string::npos ||
                           log.find("Record " + n + " lost") != std::string::npos ||
                           log.find("Record " + n + " repaired") != std::string::npos;
        EXPECT_TRUE(right || named) << "record " << rec << " is wrong and not named\n" << log;
        allRight &= right;
    }
    // "Ok" and exit 0 only on a file read right to the last byte.
    const bool ok = status.rfind("Ok", 0) == 0;
    if (ok) {
        EXPECT_TRUE(allRight) << log;
    }
    EXPECT_EQ(r.status, ok ? 0 : 1) << log;
}

INSTANTIATE_TEST_SUITE_P(Damage, DamageTableTest, ::testing::ValuesIn(Table),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

class TapeStatusTest : public DecoderTest {};

// A tape file whose two record counts differ, between two good ones, with its
// records read or silenced: written as an incomplete file with the count of
// the byte that holds the records found, or as many as were found, each record
// in its own slot; the files after it keep their numbers, and the read fails.
struct DamagedHeader {
    std::uint8_t first, second;
    std::vector<bool> silenced; // of the file's records on the tape
    const char* written;        // the log's account of the count
    const char* status;
};

TEST_F(TapeStatusTest, ADamagedHeaderGivesAnIncompleteFileAndLaterFilesKeepTheirNumbers) {
    const DamagedHeader cases[] = {
        {2, 3, {false, false}, "2 records written, as its count byte 02 gives", "Incomplete: damaged header (02<>03)"},
        {3, 2, {false, false}, "2 records written, as its count byte 02 gives", "Incomplete: damaged header (03<>02)"},
        {0, 2, {false, false}, "2 records written, as its count byte 02 gives", "Incomplete: damaged header (00<>02)"},
        {2, 0, {false, false}, "2 records written, as its count byte 02 gives", "Incomplete: damaged header (02<>00)"},
        {0x83, 3, {false, true, false}, "3 records written, as its count byte 03 gives",
         "Incomplete: damaged header (83<>03); record 1 lost"},
        {3, 0x83, {false, false, true}, "3 records written, as its count byte 03 gives",
         "Incomplete: damaged header (03<>83); record 2 lost"},
        {0x42, 0x43, {false, false}, "2 records written, as many as were found",
         "Incomplete: damaged header (42<>43)"},
        {1, 0, {false, false, false}, "3 records written, as many as were found",
         "Incomplete: damaged header (01<>00)"},
    };
    for (const DamagedHeader& d : cases) {
        SCOPED_TRACE(d.status);
        const std::vector<RecordBytes> records = PatternRecords(int(d.silenced.size()), 2);
        TapeImage tape;
        tape.tapeFile(PatternRecords(2, 1)).noise(20000, 5);
        tape.leader().count(d.first, d.second);
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (d.silenced[i])
                tape.noise(int(2 * CopySamples), 0);
            else
                tape.record(records[i]);
        }
        tape.byte(0).noise(20000, 5, 2).tapeFile(PatternRecords(1, 3));
        tape.writeWav(temp / "tape.wav");
        const ShellRun r =
            RunCli(temp, "read --force --fiad '" + (temp / "out") + "' '" + (temp / "tape.wav") + "'");
        EXPECT_EQ(r.status, 1) << r.out;
        const std::string counts = "(" + Hex2(d.first) + "<>" + Hex2(d.second) + ")";
        EXPECT_NE(r.out.find("Reading File 2\n- Bit cell: 32.0 samples, speed 100.0 %\n"
                             "- NUMBER OF RECORDS MISSMATCH " + counts + "\n- Damaged header at "),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find(std::string(": ") + d.written + "\n"), std::string::npos) << r.out;
        const std::string size = std::to_string((records.size() + 3) / 4 * 256);
        EXPECT_NE(r.out.find("\nout2\t" + std::to_string(records.size()) + "\t" + size + "\t" + d.status + "\n"),
                  std::string::npos)
            << r.out;
        const Bytes data = FiadData(temp / "out2");
        ASSERT_EQ(data.size(), (records.size() + 3) / 4 * 256);
        for (std::size_t i = 0; i < records.size(); ++i) {
            const auto at = data.begin() + std::ptrdiff_t(64 * i);
            EXPECT_EQ(std::equal(records[i].begin(), records[i].end(), at), !d.silenced[i]) << "record " << i;
            if (d.silenced[i]) {
                EXPECT_NE(r.out.find("- Record " + std::to_string(i) + " lost: no copy found at its place\n"),
                          std::string::npos)
                    << r.out;
            }
        }
        EXPECT_NE(r.out.find("\nout1\t2\t256\tOk\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\nout3\t1\t256\tOk\n"), std::string::npos) << r.out;
        EXPECT_EQ(FiadData(temp / "out3").size(), 256u);
    }
}

// A header lost whole (the leader tone cut off right before the first
// record's sync, as a splice leaves it): the places of its records are not
// known, so the file is reported where its leader tone ends, and lost.
TEST_F(TapeStatusTest, AHeaderLostWholeIsReportedWhereItWasAndLaterFilesKeepTheirNumbers) {
    TapeImage tape;
    tape.tapeFile(PatternRecords(2, 1)).noise(20000, 5);
    tape.bits(0, 6144).bits(1, 3).bits(0, 5);
    for (const RecordBytes& r : PatternRecords(2, 2)) tape.record(r);
    tape.byte(0).noise(20000, 5, 2).tapeFile(PatternRecords(1, 3));
    tape.writeWav(temp / "tape.wav");
    const ShellRun r = RunCli(temp, "read --fiad '" + (temp / "out") + "' '" + (temp / "tape.wav") + "'");
    EXPECT_EQ(r.status, 1) << r.out;
    const std::size_t cell = r.out.find("Reading File 2\n- Bit cell: ");
    ASSERT_NE(cell, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("- Leader tone up to 11.", cell), r.out.find('\n', cell + 15) + 1) << r.out;
    EXPECT_NE(r.out.find(" s, and no header after it: the file is lost\n- Error in file.\n"), std::string::npos)
        << r.out;
    EXPECT_FALSE(std::filesystem::exists(temp / "out2"));
    EXPECT_NE(r.out.find("\nout1\t2\t256\tOk\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nout3\t1\t256\tOk\n"), std::string::npos) << r.out;
}

// A record of zero bytes (checksum 0) whose two copies are silence or hiss
// in the recording: what the silence reads as is never that record.
TEST_F(TapeStatusTest, NoSignalIsNoCopyWhateverItsChecksum) {
    const std::vector<RecordBytes> records{PatternRecord(0), RecordBytes{}, PatternRecord(2)};
    for (const int hiss : {0, 3}) {
        SCOPED_TRACE(hiss);
        TapeImage tape;
        tape.leader().count(3, 3).record(records[0]);
        tape.noise(int(2 * CopySamples), hiss).record(records[2]).byte(0);
        tape.writeWav(temp / "tape.wav");
        const ShellRun r = RunCli(temp, "read --force --fiad '" + (temp / "out") + "' '" + (temp / "tape.wav") + "'");
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("\nout1\t3\t256\tIncomplete: record 1 lost\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("- Record 1 lost: no copy found at its place\n"), std::string::npos) << r.out;
        const Bytes data = FiadData(temp / "out1");
        ASSERT_EQ(data.size(), 256u);
        EXPECT_TRUE(std::equal(records[0].begin(), records[0].end(), data.begin()));
        EXPECT_TRUE(std::equal(records[2].begin(), records[2].end(), data.begin() + 128));
    }
}

// --exact keeps the window's statuses; a file it says may contain errors fails the read.
TEST_F(TapeStatusTest, ExactReadOfAFileThatMayContainErrorsFails) {
    const std::vector<RecordBytes> records = PatternRecords(2, 4);
    TapeImage tape;
    tape.leader().count(2, 2).record(records[0]);
    // A gap of zeros longer than a copy: the exact decoder overruns the sync
    // and takes 65 zero bytes, whose checksum holds, for record 1.
    tape.bits(0, 700).record(records[1]).byte(0);
    tape.writeWav(temp / "tape.wav");
    const ShellRun r = RunCli(temp, "read --exact --fiad '" + (temp / "ex") + "' '" + (temp / "tape.wav") + "'");
    const bool doubtful = r.out.find("may contain errors") != std::string::npos;
    EXPECT_TRUE(doubtful) << r.out;
    EXPECT_EQ(r.status, 1) << r.out;
}

} // namespace
