// lorvenix-cli --json: the document on standard output parsed back, the human
// text on standard error. A clean tape (robust and exact, two recordings in
// one call), a tape with a record lost (and mended by a second take), one with
// a record silenced and one with no tape file; a disk
// image and a damaged one; a program's listing and a file that holds none;
// --json beside a data output on standard output, or beside an option it
// does not go with, refused with nothing on standard output.
#include "ShellRun.h"
#include "TapeImage.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

const std::string Samples = LORVENIX_SOURCE_DIR "/samples/";

class JsonResultsTest : public ::testing::Test {
  protected:
    // The run, with its standard output parsed as the one document it must be.
    json run(const std::string& args) {
        last = RunCli(temp, args);
        try {
            return json::parse(last.out);
        } catch (const json::parse_error& e) {
            ADD_FAILURE() << "not one JSON document: " << e.what() << "\n" << last.out << last.err;
            return json();
        }
    }
    std::string wav(const TapeImage& tape, const std::string& name) {
        tape.writeWav(temp / name);
        return "'" + (temp / name) + "'";
    }
    // The places on the tape go forward, and the seconds say the same as the samples.
    static void ExpectPlacesInOrder(const json& file) {
        std::int64_t last = file["start_sample"];
        for (const json& record : file["records"]) {
            EXPECT_GT(record["start_sample"].get<std::int64_t>(), last) << record;
            last = record["start_sample"];
            EXPECT_NEAR(record["start_seconds"].get<double>(), double(last) / 44100, 1e-9);
        }
        EXPECT_GT(file["end_sample"].get<std::int64_t>(), last);
    }

    TempFolder temp;
    ShellRun last;
};

TEST_F(JsonResultsTest, CleanTapeGivesEveryFileAndRecordGoodAndItsPlace) {
    TapeImage tape;
    tape.noise(5000, 19).tapeFile(PatternRecords(3)).noise(3000, 19).tapeFile(PatternRecords(1, 1));
    json doc = run("read --json --fiad '" + (temp / "T") + "' " + wav(tape, "tape.wav"));
    ASSERT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(doc["command"], "read");
    EXPECT_EQ(doc["status"], 0);
    EXPECT_EQ(doc["reason"], "ok");
    EXPECT_EQ(doc["errors"], json::array());
    // The table went to standard error, as every other line.
    EXPECT_NE(last.err.find("T1\t3\t256\tOk\nT2\t1\t256\tOk\n"), std::string::npos) << last.err;
    ASSERT_EQ(doc["readings"].size(), 1u);
    const json& reading = doc["readings"][0];
    EXPECT_EQ(reading["recordings"], json::array({temp / "tape.wav"}));
    EXPECT_EQ(reading["decoder"], "robust");
    EXPECT_EQ(reading["reason"], "ok");
    EXPECT_EQ(reading["end"]["files_found"], 2);
    EXPECT_EQ(reading["end"]["files_with_error"], 0);
    EXPECT_EQ(reading["end"]["samples"].get<std::int64_t>(), std::int64_t(tape.samples().size()));
    ASSERT_EQ(reading["files"].size(), 2u);
    const int counts[] = {3, 1};
    for (int i = 0; i < 2; ++i) {
        const json& file = reading["files"][i];
        SCOPED_TRACE(file.dump());
        const std::string name = "T" + std::to_string(i + 1);
        EXPECT_EQ(file["number"], i + 1);
        EXPECT_EQ(file["name"], name);
        EXPECT_EQ(file["path"], temp / name);
        EXPECT_TRUE(std::filesystem::exists(file["path"].get<std::string>()));
        EXPECT_TRUE(file["written"]);
        EXPECT_TRUE(file["complete"]);
        EXPECT_EQ(file["status"], "Ok");
        EXPECT_EQ(file["header_records"], counts[i]);
        EXPECT_EQ(file["header_counts"], json::array({counts[i], counts[i]}));
        EXPECT_TRUE(file["counts_agree"]);
        EXPECT_EQ(file["record_count"], counts[i]);
        EXPECT_EQ(file["data_bytes"], 256);
        EXPECT_NEAR(file["cell"].get<double>(), 32, 0.5);
        EXPECT_NEAR(file["speed"].get<double>(), 100, 2);
        ASSERT_EQ(file["records"].size(), std::size_t(counts[i]));
        for (int r = 0; r < counts[i]; ++r) {
            EXPECT_EQ(file["records"][r]["index"], r);
            EXPECT_EQ(file["records"][r]["state"], "good");
            EXPECT_FALSE(file["records"][r].contains("from"));
            EXPECT_NEAR(file["records"][r]["speed"].get<double>(), 100, 2);
        }
        ExpectPlacesInOrder(file);
    }
    EXPECT_LT(reading["files"][0]["end_sample"], reading["files"][1]["start_sample"]);

    // The exact decoder measures no cell or speed; two recordings give two readings.
    doc =
        run("read --json --exact --noise 20 " + wav(tape, "one.wav") + " " + wav(tape, "two.wav"));
    ASSERT_EQ(last.status, 0) << last.err;
    EXPECT_NE(last.err.find("== " + (temp / "two.wav")), std::string::npos) << last.err;
    ASSERT_EQ(doc["readings"].size(), 2u);
    for (const json& r : doc["readings"]) {
        EXPECT_EQ(r["decoder"], "exact");
        ASSERT_EQ(r["files"].size(), 2u);
        EXPECT_TRUE(r["files"][0]["cell"].is_null());
        EXPECT_TRUE(r["files"][0]["records"][0]["speed"].is_null());
    }
    EXPECT_EQ(doc["readings"][1]["files"][0]["path"], temp / "two1");
}

// Both copies of the second record unreadable (each of other data and failing
// its checksum): the file is not complete, the reading says why, and no record
// is passed off as good that was not read; with a second take, it is mended.
TEST_F(JsonResultsTest, TapeWithARecordLostFailsAndSaysWhichFile) {
    const std::vector<RecordBytes> records = PatternRecords(4);
    const RecordBytes other = PatternRecord(9);
    TapeImage tape;
    tape.noise(5000, 19).leader().count(4, 4).record(records[0]);
    tape.copy(records[1], Checksum(records[1]) ^ 0x10).copy(other, Checksum(other) ^ 0x10);
    tape.record(records[2])
        .record(records[3])
        .byte(0)
        .noise(3000, 19)
        .tapeFile(PatternRecords(2, 1));
    const json doc = run("read --json --fiad '" + (temp / "T") + "' " + wav(tape, "tape.wav"));
    EXPECT_EQ(last.status, 1) << last.err;
    EXPECT_EQ(doc["status"], 1);
    EXPECT_EQ(doc["reason"], "files with errors");
    const json& reading = doc["readings"][0];
    EXPECT_EQ(reading["reason"], "files with errors");
    EXPECT_GE(reading["end"]["files_with_error"], 1);
    ASSERT_GE(reading["files"].size(), 1u);
    const json& damaged = reading["files"][0];
    SCOPED_TRACE(damaged.dump());
    EXPECT_FALSE(damaged["complete"]);
    EXPECT_NE(damaged["status"], "Ok");
    EXPECT_EQ(damaged["header_records"], 4);
    int good = 0;
    for (const json& record : damaged["records"]) {
        const std::string state = record["state"];
        EXPECT_TRUE(state == "good" || state == "recovered" || state == "repaired" ||
                    state == "unchecked" || state == "lost")
            << state;
        good += state == "good";
    }
    EXPECT_LT(good, 4);
    ExpectPlacesInOrder(damaged);
    // The file behind it is read whole.
    const json& next = reading["files"].back();
    EXPECT_TRUE(next["complete"]) << next;
    EXPECT_EQ(next["header_records"], 2);

    // A clean take of the same tape mends it: the record says where it was taken from.
    TapeImage clean;
    clean.noise(7000, 19).tapeFile(records).noise(3000, 19).tapeFile(PatternRecords(2, 1));
    const json merged = run("read --json --merge --force --fiad '" + (temp / "T") + "' " +
                            wav(tape, "tape.wav") + " " + wav(clean, "clean.wav"));
    EXPECT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(merged["readings"][0]["recordings"],
              json::array({temp / "tape.wav", temp / "clean.wav"}));
    const json& mended = merged["readings"][0]["files"][0];
    EXPECT_TRUE(mended["complete"]) << mended;
    ASSERT_EQ(mended["records"].size(), 4u) << mended;
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(mended["records"][r].contains("from"), r == 1) << mended["records"][r];
    EXPECT_NE(mended["records"][1]["from"].get<std::string>().find("clean.wav"), std::string::npos);
}

// Both copies of one record silenced, in the middle of the file and at its
// end: the file is not complete, and that record is lost at its own index
// and place, a record pair after the one before it; the others are good.
TEST_F(JsonResultsTest, ARecordSilencedIsLostAtItsOwnIndexAndPlace) {
    constexpr double PairSamples = 2 * 592 * 32;
    const std::vector<RecordBytes> records = PatternRecords(4);
    for (const std::size_t silenced : {std::size_t(1), std::size_t(3)}) {
        SCOPED_TRACE(silenced);
        TapeImage tape;
        tape.noise(5000, 19).leader().count(4, 4);
        for (std::size_t r = 0; r < records.size(); ++r) {
            if (r == silenced)
                tape.noise(int(PairSamples), 0);
            else
                tape.record(records[r]);
        }
        tape.byte(0).noise(3000, 19).tapeFile(PatternRecords(2, 1));
        const json doc = run("read --json --force --fiad '" + (temp / "T") + "' " + wav(tape, "tape.wav"));
        EXPECT_EQ(last.status, 1) << last.err;
        EXPECT_EQ(doc["status"], 1);
        EXPECT_EQ(doc["reason"], "files with errors");
        const json& reading = doc["readings"][0];
        ASSERT_EQ(reading["files"].size(), 2u) << reading.dump();
        const json& file = reading["files"][0];
        SCOPED_TRACE(file.dump());
        EXPECT_FALSE(file["complete"]);
        EXPECT_EQ(file["status"], "Incomplete: record " + std::to_string(silenced) + " lost");
        ASSERT_EQ(file["records"].size(), records.size());
        for (std::size_t r = 0; r < records.size(); ++r) {
            const json& record = file["records"][r];
            EXPECT_EQ(record["index"], r);
            EXPECT_EQ(record["state"], r == silenced ? "lost" : "good") << record;
            if (r > 0) {
                EXPECT_NEAR(record["start_sample"].get<double>() - file["records"][r - 1]["start_sample"].get<double>(),
                            PairSamples, 64)
                    << record;
            }
        }
        ExpectPlacesInOrder(file);
        EXPECT_TRUE(reading["files"][1]["complete"]);
        EXPECT_EQ(reading["files"][1]["number"], 2);
    }
}

TEST_F(JsonResultsTest, NoTapeFileAndErrorsStillGiveTheDocument) {
    TapeImage empty;
    empty.noise(44100 * 2, 5);
    json doc = run("read --json --fiad '" + (temp / "E") + "' " + wav(empty, "empty.wav"));
    EXPECT_EQ(last.status, 1);
    EXPECT_EQ(doc["reason"], "no tape file");
    EXPECT_EQ(doc["readings"][0]["files"], json::array());
    EXPECT_NE(last.err.find("no tape file found"), std::string::npos) << last.err;

    // A recording that is not there is refused before any reading starts: status 2, the error named.
    doc = run("read --json --fiad '" + (temp / "M") + "' '" + (temp / "missing.wav") + "'");
    EXPECT_EQ(last.status, 2);
    EXPECT_EQ(doc["status"], 2);
    EXPECT_EQ(doc["reason"], "error");
    ASSERT_EQ(doc["errors"].size(), 1u) << doc;
    EXPECT_NE(doc["errors"][0].get<std::string>().find("missing.wav"), std::string::npos) << doc;
    EXPECT_FALSE(doc.contains("readings") && !doc["readings"].empty()) << doc;

    // An output that exists already is refused before reading, and the document says so.
    WriteAll(temp / "E1", Bytes{1});
    doc = run("read --json --fiad '" + (temp / "E") + "' " + wav(empty, "empty.wav"));
    EXPECT_EQ(last.status, 2);
    EXPECT_EQ(doc["reason"], "error");
    ASSERT_EQ(doc["errors"].size(), 1u);
    EXPECT_NE(doc["errors"][0].get<std::string>().find("E1"), std::string::npos) << doc;
    EXPECT_NE(last.err.find("E1"), std::string::npos) << last.err;
}

TEST_F(JsonResultsTest, DiskImageGivesItsVolumeAndFiles) {
    ASSERT_EQ(
        RunCli(temp, "doad '" + (temp / "disk.dsk") + "' '" + Samples + "HELLO' --volume RESCUE")
            .status,
        0);
    json doc = run("disk --json '" + (temp / "disk.dsk") + "'");
    ASSERT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(doc["command"], "disk");
    EXPECT_EQ(doc["reason"], "ok");
    EXPECT_EQ(doc["image"], temp / "disk.dsk");
    const json& catalog = doc["catalog"];
    EXPECT_EQ(catalog["volume"], "RESCUE");
    EXPECT_EQ(catalog["total_sectors"], 360);
    EXPECT_EQ(catalog["sides"], 1);
    EXPECT_EQ(catalog["free_bytes"], catalog["free_sectors"].get<int>() * 256);
    ASSERT_EQ(catalog["files"].size(), 1u);
    const json& file = catalog["files"][0];
    EXPECT_EQ(file["name"], "HELLO");
    EXPECT_EQ(file["type"], "PROGRAM");
    EXPECT_TRUE(file["program"]);
    EXPECT_EQ(file["sectors"], 1);
    EXPECT_EQ(file["bytes"], 192); // the program's length from its EOF offset, kept by doad
    EXPECT_EQ(file["records"], 3);
    // The table, on standard error, says the same.
    EXPECT_NE(last.err.find("HELLO      PROGRAM            1      192        3\n"),
              std::string::npos)
        << last.err;

    // A damaged image: the reason, and no catalogue.
    Bytes image = ReadAll(temp / "disk.dsk");
    image.resize(image.size() - 1);
    WriteAll(temp / "cut.dsk", image);
    doc = run("disk --json '" + (temp / "cut.dsk") + "'");
    EXPECT_EQ(last.status, 2);
    EXPECT_EQ(doc["reason"], "error");
    EXPECT_EQ(doc["errors"].size(), 1u);
    EXPECT_FALSE(doc.contains("catalog"));
}

TEST_F(JsonResultsTest, ListGivesTheProgramsLines) {
    json doc = run("list --json '" + Samples + "HELLO'");
    ASSERT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(doc["command"], "list");
    EXPECT_EQ(doc["file"], Samples + "HELLO");
    const json& program = doc["program"];
    EXPECT_EQ(program["dialect"], "basic");
    EXPECT_FALSE(program["protected"]);
    EXPECT_EQ(program["line_count"], 5);
    std::string text;
    for (const json& line : program["lines"])
        text += line.get<std::string>() + "\n";
    const Bytes bas = ReadAll(Samples + "hello.bas");
    EXPECT_EQ(text, std::string(bas.begin(), bas.end()));
    EXPECT_NE(last.err.find(text), std::string::npos) << last.err;

    doc = run("list --json '" + Samples + "hello.bas'");
    EXPECT_EQ(last.status, 2);
    EXPECT_EQ(doc["reason"], "error");
    EXPECT_EQ(doc["errors"].size(), 1u);
    EXPECT_FALSE(doc.contains("program"));
}

// Refused before anything runs, with nothing on standard output.
TEST_F(JsonResultsTest, JsonBesideAnotherUseOfStandardOutputIsRefused) {
    TapeImage tape;
    tape.tapeFile(PatternRecords(1));
    const std::string file = wav(tape, "tape.wav");
    struct Case {
        std::string args, says;
    } cases[] = {
        {"read --json --fiad '" + (temp / "R") + "' --report - " + file,
         "--json writes its document to standard output, where --report - would write too"},
        {"record --json --decode -", "where WAV - would write too"},
        {"record --json '" + (temp / "rec.wav") + "'", "--json tells what --decode reads"},
        {"disk --json '" + (temp / "d.dsk") + "' --extract HELLO",
         "--json lists the image's files: it does not go with --extract"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ShellRun r = RunCli(temp, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(temp / "R1"));
    EXPECT_FALSE(std::filesystem::exists(temp / "rec.wav"));
}

} // namespace
