// lorvenix-cli read --merge: two takes of one tape, each with other records
// destroyed or silenced and the tape files at other places, give complete
// files, the log naming the take each missing record came from; a record
// rebuilt from two hit copies is a guess; a take of another tape is refused
// with a message naming both and nothing is written; --merge does not take
// --exact.
#include "DecoderFixture.h"
#include "FiadFixture.h"
#include "ShellRun.h"

#include <filesystem>
#include <set>

namespace {

class TakesMergeTest : public DecoderTest {
protected:
    static constexpr int PairSamples = 2 * 74 * 8 * 32; // a record pair at the nominal speed
    ShellRun run(const std::string& args) { return RunCli(temp, "read " + args); }

    // A take of two tape files (3 and 2 records) after a lead-in of the given
    // length, with the records named (file, record) destroyed in both copies,
    // those named silenced (both copies gone, hiss in their place) and those
    // hit (a bit of each copy inverted, another in each).
    std::string take(const std::string& name, int leadIn, const std::set<std::pair<int, int>>& destroyed,
                     const std::set<std::pair<int, int>>& silenced = {},
                     const std::set<std::pair<int, int>>& hit = {}) {
        const std::vector<RecordBytes> files[] = {PatternRecords(3, 1), PatternRecords(2, 2)};
        TapeImage tape;
        tape.noise(leadIn, 6);
        for (int f = 0; f < 2; ++f) {
            tape.leader().count(std::uint8_t(files[f].size()), std::uint8_t(files[f].size()));
            for (int r = 0; r < int(files[f].size()); ++r) {
                const RecordBytes& data = files[f][r];
                if (silenced.count({f, r})) {
                    tape.noise(PairSamples, 3, std::uint32_t(r + 5));
                } else if (hit.count({f, r})) {
                    RecordBytes first = data, second = data;
                    first[3] ^= 0x10;
                    second[40] ^= 0x02;
                    tape.copy(first, Checksum(data)).copy(second, Checksum(data));
                } else if (destroyed.count({f, r})) {
                    // Both copies carry other data and a wrong checksum: this take cannot give the record.
                    const RecordBytes junk = PatternRecord(r + 7, 9), more = PatternRecord(r + 8, 9);
                    tape.copy(junk, Checksum(junk) ^ 0x10).copy(more, Checksum(more) ^ 0x10);
                } else {
                    tape.record(data);
                }
            }
            tape.byte(0).noise(30000, 6, f + 3);
        }
        tape.writeWav(temp / name);
        return "'" + (temp / name) + "'";
    }
    static Bytes Joined(const std::vector<RecordBytes>& records) {
        Bytes all;
        for (const RecordBytes& r : records) all.insert(all.end(), r.begin(), r.end());
        all.resize((all.size() + 255) / 256 * 256);
        return all;
    }
};

TEST_F(TakesMergeTest, TwoTakesWithOtherRecordsDestroyedGiveCompleteFiles) {
    const std::string a = take("a.wav", 3000, {{0, 1}}), b = take("b.wav", 25000, {{0, 2}, {1, 0}});
    // Each take alone leaves a file incomplete.
    EXPECT_EQ(run(a + " --fiad '" + (temp / "A") + "'").status, 1);
    EXPECT_EQ(run(b + " --fiad '" + (temp / "B") + "'").status, 1);

    const ShellRun r = run(a + " " + b + " --merge --fiad '" + (temp / "M") + "'");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(FiadData(temp / "M1"), Joined(PatternRecords(3, 1)));
    EXPECT_EQ(FiadData(temp / "M2"), Joined(PatternRecords(2, 2)));
    EXPECT_FALSE(std::filesystem::exists(temp / "M3"));
    const std::string fromB = "taken from take 2 (" + (temp / "b.wav") + ")";
    const std::string fromA = "taken from take 1 (" + (temp / "a.wav") + ")";
    EXPECT_NE(r.out.find("Take 1: " + (temp / "a.wav") + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Take 2: " + (temp / "b.wav") + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("- Record 1 " + fromB + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("- Record 2 " + fromA), std::string::npos) << r.out; // take 1 is the file's own
    EXPECT_NE(r.out.find("M1\t3\t256\tOk, recovered\nM2\t2\t256\tOk\n"), std::string::npos) << r.out;

    // The other order: take 1 is now b.wav, whose lost records come from a.wav.
    const ShellRun swapped = run(b + " " + a + " --merge --fiad '" + (temp / "S") + "'");
    EXPECT_EQ(swapped.status, 0) << swapped.out << swapped.err;
    EXPECT_EQ(FiadData(temp / "S1"), FiadData(temp / "M1"));
    EXPECT_EQ(FiadData(temp / "S2"), FiadData(temp / "M2"));
    EXPECT_NE(swapped.out.find("- Record 2 taken from take 2 (" + (temp / "a.wav") + ")\n"), std::string::npos)
        << swapped.out;
}

TEST_F(TakesMergeTest, ARecordNoTakeHasIsStillMissing) {
    const std::string a = take("a.wav", 3000, {{0, 1}}), b = take("b.wav", 9000, {{0, 1}});
    const ShellRun r = run(a + " " + b + " --merge --fiad '" + (temp / "M") + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("M1: incomplete: Checksum error at RECORD 1\n"), std::string::npos) << r.out;
    EXPECT_EQ(FiadData(temp / "M2"), Joined(PatternRecords(2, 2)));
}

// Each take lost a record whole (both copies silenced), another in each: the
// records after a lost one keep their places, so the merge gives each file whole.
TEST_F(TakesMergeTest, TwoTakesEachWithAnotherRecordSilencedGiveTheCompleteFile) {
    const std::string a = take("a.wav", 3000, {}, {{0, 1}}), b = take("b.wav", 25000, {}, {{0, 0}, {1, 1}});
    const ShellRun r = run(a + " " + b + " --merge --fiad '" + (temp / "M") + "'");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(FiadData(temp / "M1"), Joined(PatternRecords(3, 1)));
    EXPECT_EQ(FiadData(temp / "M2"), Joined(PatternRecords(2, 2)));
    EXPECT_FALSE(std::filesystem::exists(temp / "M3"));
    EXPECT_NE(r.out.find("- Record 1 taken from take 2 (" + (temp / "b.wav") + ")\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("- Record 0 taken from"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("- Record 2 taken from"), std::string::npos) << r.out;
}

// A record whose copies are both hit in one take and destroyed in the other:
// rebuilt from the two hit copies, and named as a guess, never "Ok".
TEST_F(TakesMergeTest, ARecordRebuiltFromTwoHitCopiesIsAGuess) {
    const std::string a = take("a.wav", 3000, {}, {}, {{0, 1}}), b = take("b.wav", 9000, {{0, 1}});
    const ShellRun r = run(a + " " + b + " --merge --fiad '" + (temp / "M") + "'");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(FiadData(temp / "M1"), Joined(PatternRecords(3, 1)));
    EXPECT_NE(r.out.find("- Record 1 guessed from both copies (1 bit guessed)\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("M1\t3\t256\tOk"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("M2\t2\t256\tOk\n"), std::string::npos) << r.out;
}

TEST_F(TakesMergeTest, ATakeOfAnotherTapeIsRefusedAndNothingIsWritten) {
    const std::string a = take("a.wav", 3000, {});
    TapeImage other;
    other.tapeFile(PatternRecords(3, 5)).noise(20000, 6).tapeFile(PatternRecords(2, 2));
    other.writeWav(temp / "other.wav");
    ShellRun r = run(a + " '" + (temp / "other.wav") + "' --merge --fiad '" + (temp / "M") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("'" + (temp / "other.wav") + "' is not a recording of the same tape as '" +
                         (temp / "a.wav") + "'"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(temp / "M1"));
    EXPECT_FALSE(std::filesystem::exists(temp / "M2"));

    r = run(a + " " + a + " --merge --exact");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--merge"), std::string::npos) << r.err;
}

} // namespace
