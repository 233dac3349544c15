// The timeline picture of a reading: every record's measured speed shows as
// a line over that record (also the last one, also in a file of one record),
// and a stretch of tape without records shows as a gap with its length,
// the records on both sides of it at their own places. Drawn from timelines
// made by hand, and from the Read of a tape whose sound dropped out for two
// records.
#include "DecoderFixture.h"
#include "TimelineSvg.h"

#include <regex>

namespace {

constexpr std::int64_t Pair = 2 * 74 * 8 * 32; // the samples of a record pair at the nominal speed

// The x coordinates of the picture, for a stream of samples samples: 70 to 1170.
double X(std::int64_t position, std::int64_t samples) { return 70 + 1100.0 * double(position) / double(samples); }

// Every polyline of the picture as its points (x, y).
std::vector<std::vector<std::pair<double, double>>> Polylines(const std::string& svg) {
    std::vector<std::vector<std::pair<double, double>>> lines;
    const std::regex polyline("<polyline[^>]* points=\"([^\"]*)\"");
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), polyline); m != std::sregex_iterator(); ++m) {
        lines.emplace_back();
        const std::string points = (*m)[1];
        const std::regex point("([0-9.]+),([0-9.]+)");
        for (auto p = std::sregex_iterator(points.begin(), points.end(), point); p != std::sregex_iterator(); ++p)
            lines.back().emplace_back(std::stod((*p)[1]), std::stod((*p)[2]));
    }
    return lines;
}

struct Bar {
    double x, width;
    std::string tip;
};

// The bars of the record row whose tip contains what.
std::vector<Bar> Bars(const std::string& svg, const std::string& what) {
    std::vector<Bar> bars;
    const std::regex rect("<rect x=\"([0-9.]+)\" y=\"92.0\" width=\"([0-9.]+)\"[^>]*><title>([^<]*)</title>");
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), rect); m != std::sregex_iterator(); ++m)
        if (std::string((*m)[3]).find(what) != std::string::npos)
            bars.push_back({std::stod((*m)[1]), std::stod((*m)[2]), (*m)[3]});
    return bars;
}

TapeTimeline::File File(const std::string& name, std::int64_t start, std::vector<TapeTimeline::Record> records) {
    TapeTimeline::File file{name, start, start, 100, true, std::move(records)};
    file.end = file.records.back().start + 2 * Pair; // the trailer and some noise
    return file;
}

TEST(TimelineSvgTest, EveryMeasuredRecordHasItsSpeedLineAlsoTheLastAndALoneOne) {
    TapeTimeline timeline;
    timeline.samples = 2'000'000;
    timeline.files.push_back(File("ONE", 100'000, {{0, 300'000, RecordState::Good, 104}}));
    timeline.files.push_back(File("THREE", 800'000,
                                  {{0, 1'000'000, RecordState::Good, 100},
                                   {1, 1'000'000 + Pair, RecordState::Recovered, 98},
                                   {2, 1'000'000 + 2 * Pair, RecordState::Good, 96}}));
    const std::string svg = TimelineSvg(timeline, "t");
    const auto lines = Polylines(svg);
    ASSERT_EQ(lines.size(), 2u) << svg;
    // One record: a level line over its whole pair at its speed, 104 % running 1/1.04 of the nominal length.
    ASSERT_EQ(lines[0].size(), 2u);
    EXPECT_NEAR(lines[0][0].first, X(300'000, timeline.samples), 0.1);
    EXPECT_NEAR(lines[0][1].first, X(300'000 + std::int64_t(Pair / 1.04), timeline.samples), 0.1);
    EXPECT_EQ(lines[0][0].second, lines[0][1].second);
    // Three records: three levels, the last one over the last record up to its end.
    ASSERT_EQ(lines[1].size(), 6u);
    EXPECT_NEAR(lines[1][0].first, X(1'000'000, timeline.samples), 0.1);
    EXPECT_NEAR(lines[1][5].first, X(1'000'000 + 2 * Pair + std::int64_t(Pair / 0.96), timeline.samples), 0.1);
    EXPECT_LT(lines[1][0].second, lines[1][2].second) << "slower is lower";
    EXPECT_LT(lines[1][2].second, lines[1][4].second);
    for (const char* tip : {"ONE record 0: good, speed 104.0 %", "THREE record 2: good, speed 96.0 %"})
        EXPECT_EQ(Bars(svg, tip).size(), 1u) << tip;
}

TEST(TimelineSvgTest, ASecondWithoutRecordsIsAGapAndTheRecordsStandAtTheirPlaces) {
    TapeTimeline timeline;
    timeline.samples = 1'000'000;
    const std::int64_t first = 200'000, third = first + 2 * Pair + 44100;
    timeline.files.push_back(File("T", 100'000,
                                  {{0, first, RecordState::Good, 100},
                                   {1, first + Pair, RecordState::Lost, 0},
                                   {2, third, RecordState::Good, 100}}));
    const std::string svg = TimelineSvg(timeline, "t");
    const auto gaps = Bars(svg, "gap");
    ASSERT_EQ(gaps.size(), 1u) << svg;
    EXPECT_EQ(gaps[0].tip, "T: gap of 1.0 s without a record, before record 2");
    EXPECT_NEAR(gaps[0].x, X(first + 2 * Pair, timeline.samples), 0.1);
    EXPECT_NEAR(gaps[0].x + gaps[0].width, X(third, timeline.samples) - 0.5, 0.2);
    // The lost record at its own place, one pair long, at the leader's speed.
    const auto lost = Bars(svg, "T record 1: lost");
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_NEAR(lost[0].x, X(first + Pair, timeline.samples), 0.1);
    EXPECT_NEAR(lost[0].width, X(Pair, timeline.samples) - 70 - 0.5, 0.2);
    // The speed line has no level for the lost record and does not bridge the gap.
    const auto lines = Polylines(svg);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 2u);
    EXPECT_NEAR(lines[1][0].first, X(third, timeline.samples), 0.1);
    EXPECT_NE(svg.find(">gap (no record)</text>"), std::string::npos) << "the legend names the gap";
}

class TimelineReadTest : public DecoderTest {};

// A recording in which the sound dropped out for the length of two record
// pairs: the two records stand lost at their own places, the record after
// them at its own, and the speed line has a level over each record read.
TEST_F(TimelineReadTest, ADropoutLeavesItsRecordsLostAtTheirPlaces) {
    const std::vector<RecordBytes> records = PatternRecords(4);
    TapeImage tape;
    tape.noise(4000, 3).leader().count(4, 4).record(records[0]).noise(int(2 * Pair), 2);
    tape.record(records[3]).byte(0).noise(4000, 3);
    tape.writeWav(temp / "dropout.wav");
    TapeTimeline timeline;
    ReadOptions options;
    options.robust = true;
    options.timeline = &timeline;
    RunReadCommand(window, state(), levels, decoded, temp / "dropout.wav", temp / "T", options);
    ASSERT_EQ(timeline.files.size(), 1u);
    ASSERT_EQ(timeline.files[0].records.size(), 4u);
    const std::string svg = TimelineSvg(timeline, "dropout.wav");
    const auto first = Bars(svg, "T1 record 0: good"), last = Bars(svg, "T1 record 3: good");
    ASSERT_EQ(first.size(), 1u) << svg;
    ASSERT_EQ(last.size(), 1u) << svg;
    EXPECT_EQ(Bars(svg, ": lost").size(), 2u) << svg;
    EXPECT_NEAR(last[0].x - first[0].x, X(3 * Pair, timeline.samples) - 70, X(Pair / 8, timeline.samples) - 70);
    std::size_t levels = 0;
    for (const auto& line : Polylines(svg)) levels += line.size() / 2;
    EXPECT_EQ(levels, 2u) << svg;
}

} // namespace
