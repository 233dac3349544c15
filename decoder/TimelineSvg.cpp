// Drawing the timeline: fixed page size, positions scaled to the stream's
// length, texts escaped for XML. Each record pair stands at its own place:
// from its start for the length a pair takes at its speed, so that a stretch
// of tape without records shows as a gap.
#include "TimelineSvg.h"

#include "BitClock.h"
#include "TapeLayout.h"
#include "TapeRate.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double Width = 1200;
constexpr double Left = 70;
constexpr double Right = 30;
constexpr double FileTop = 70, FileHeight = 18;
constexpr double RecordTop = 92, RecordHeight = 34;
constexpr double SpeedTop = 160, SpeedHeight = 120;
constexpr double SlowestShown = 80, FastestShown = 120; // percent
constexpr double Height = 330;

// A record pair on the tape at the nominal speed, in samples.
constexpr double PairSamples = tapelayout::PairCells * BitClock::NominalCell;
// Less room than this between two records is a measuring difference, not a gap.
constexpr double ShortestGap = PairSamples / 8;

const char* const GapColour = "#cfd8dc";

struct Style {
    RecordState state;
    const char* colour;
    const char* name;
};
constexpr Style Styles[] = {
    {RecordState::Good, "#2e7d32", "good"},
    {RecordState::Recovered, "#f9a825", "recovered from one copy"},
    {RecordState::Repaired, "#1565c0", "repaired"},
    {RecordState::Unchecked, "#ef6c00", "taken unchecked"},
    {RecordState::Lost, "#c62828", "lost"},
};

const Style& StyleOf(RecordState state) {
    for (const Style& s : Styles)
        if (s.state == state) return s;
    return Styles[0];
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

class Page {
  public:
    explicit Page(std::int64_t samples) : samples_(std::max<std::int64_t>(samples, 1)) {}
    double x(std::int64_t position) const {
        return Left + (Width - Left - Right) *
                          double(std::clamp<std::int64_t>(position, 0, samples_)) /
                          double(samples_);
    }
    static double y(double speed) {
        const double shown = std::clamp(speed, SlowestShown, FastestShown);
        return SpeedTop + SpeedHeight * (FastestShown - shown) / (FastestShown - SlowestShown);
    }
    std::int64_t samples() const { return samples_; }

  private:
    std::int64_t samples_;
};

void Rect(std::string& svg, double x0, double x1, double top, double height, const char* colour,
          const std::string& tip) {
    svg += "<rect x=\"" + Number(x0) + "\" y=\"" + Number(top) + "\" width=\"" +
           Number(std::max(x1 - x0, 1.0)) + "\" height=\"" + Number(height) + "\" fill=\"" +
           colour + "\"><title>" + Escaped(tip) + "</title></rect>\n";
}

void Text(std::string& svg, double x, double y, const std::string& text,
          const char* anchor = "start") {
    svg += "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" text-anchor=\"" + anchor + "\">" +
           Escaped(text) + "</text>\n";
}

void Line(std::string& svg, double x0, double y0, double x1, double y1, const char* colour) {
    svg += "<line x1=\"" + Number(x0) + "\" y1=\"" + Number(y0) + "\" x2=\"" + Number(x1) +
           "\" y2=\"" + Number(y1) + "\" stroke=\"" + colour + "\"/>\n";
}

void Legend(std::string& svg) {
    double x = Left;
    for (const Style& s : Styles) {
        svg += "<rect x=\"" + Number(x) + "\" y=\"38\" width=\"12\" height=\"12\" fill=\"" +
               s.colour + "\"/>\n";
        Text(svg, x + 16, 49, s.name);
        x += 30 + 7.5 * double(std::string(s.name).size());
    }
    svg += "<rect x=\"" + Number(x) + "\" y=\"38\" width=\"12\" height=\"12\" fill=\"" + GapColour + "\"/>\n";
    Text(svg, x + 16, 49, "gap (no record)");
}

void SpeedAxis(std::string& svg, const Page& page) {
    for (const double speed : {90.0, 100.0, 110.0}) {
        Line(svg, Left, Page::y(speed), Width - Right, Page::y(speed),
             speed == 100 ? "#999" : "#ddd");
        Text(svg, Left - 6, Page::y(speed) + 4, std::to_string(int(speed)) + " %", "end");
    }
    Text(svg, Left - 6, SpeedTop - 8, "speed", "end");
    const double seconds = double(page.samples()) / TapeRate;
    const double step = seconds > 600   ? 60
                        : seconds > 120 ? 30
                        : seconds > 30  ? 10
                        : seconds > 10  ? 2
                                        : 1;
    for (double t = 0; t <= seconds; t += step) {
        const double x = page.x(std::int64_t(t * TapeRate));
        Line(svg, x, SpeedTop + SpeedHeight, x, SpeedTop + SpeedHeight + 5, "#999");
        Text(svg, x, SpeedTop + SpeedHeight + 18, std::to_string(int(t)) + " s", "middle");
    }
}

// Where a record pair stands on the tape, in samples.
struct Span {
    std::int64_t start, end;
};

// Each record from its start (never before the end of the one before it) for
// the length of a pair at its speed, else the leader's, else the nominal one;
// never past the next record's start or the file's end.
std::vector<Span> RecordSpans(const TapeTimeline::File& file) {
    std::vector<Span> spans;
    for (std::size_t i = 0; i < file.records.size(); ++i) {
        const auto& r = file.records[i];
        const double speed = r.speed > 0 ? r.speed : file.leaderSpeed > 0 ? file.leaderSpeed : 100;
        const std::int64_t start = std::max(r.start, spans.empty() ? file.start : spans.back().end);
        std::int64_t end = start + std::int64_t(PairSamples * 100 / speed);
        if (i + 1 < file.records.size()) end = std::min(end, std::max(file.records[i + 1].start, start));
        if (file.end > start) end = std::min(end, file.end);
        spans.push_back({start, end});
    }
    return spans;
}

bool GapBetween(const Span& before, const Span& after) { return double(after.start - before.end) >= ShortestGap; }

// The speed of every measured record as a level line over its own span; the
// line breaks at a gap and at a record whose speed was not measured.
void Speeds(std::string& svg, const Page& page, const TapeTimeline::File& file, const std::vector<Span>& spans) {
    std::string points;
    const auto flush = [&] {
        if (!points.empty())
            svg += "<polyline fill=\"none\" stroke=\"#333\" stroke-width=\"1.5\" points=\"" + points + "\"/>\n";
        points.clear();
    };
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const double speed = file.records[i].speed;
        if (speed <= 0 || (i > 0 && GapBetween(spans[i - 1], spans[i]))) flush();
        if (speed <= 0) continue;
        const std::string y = Number(Page::y(speed));
        points += Number(page.x(spans[i].start)) + "," + y + " " + Number(page.x(spans[i].end)) + "," + y + " ";
    }
    flush();
}

void File(std::string& svg, const Page& page, const TapeTimeline::File& file) {
    const double x0 = page.x(file.start), x1 = page.x(file.end);
    std::string tip = file.name + (file.ok ? ": read without error" : ": error in file");
    if (file.leaderSpeed > 0) tip += ", speed " + Number(file.leaderSpeed) + " %";
    Rect(svg, x0, x1, FileTop, FileHeight, file.ok ? "#a5d6a7" : "#ef9a9a", tip);
    Text(svg, x0 + 3, FileTop + 13, file.name);
    const std::vector<Span> spans = RecordSpans(file);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const auto& r = file.records[i];
        if (i > 0 && GapBetween(spans[i - 1], spans[i]))
            Rect(svg, page.x(spans[i - 1].end), page.x(spans[i].start) - 0.5, RecordTop, RecordHeight, GapColour,
                 file.name + ": gap of " + Number(double(spans[i].start - spans[i - 1].end) / TapeRate) +
                     " s without a record, before record " + std::to_string(r.index));
        const Style& style = StyleOf(r.state);
        std::string recordTip = file.name + " record " + std::to_string(r.index) + ": " + style.name;
        if (r.speed > 0) recordTip += ", speed " + Number(r.speed) + " %";
        Rect(svg, page.x(spans[i].start), page.x(spans[i].end) - 0.5, RecordTop, RecordHeight, style.colour,
             recordTip);
    }
    Speeds(svg, page, file, spans);
}

} // namespace

std::string TimelineSvg(const TapeTimeline& timeline, const std::string& title) {
    const Page page(timeline.samples);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(int(Width)) + "\" height=\"" + std::to_string(int(Height)) +
                      "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    Text(svg, Left, 22, title);
    Legend(svg);
    Line(svg, Left, RecordTop + RecordHeight + 1, Width - Right, RecordTop + RecordHeight + 1,
         "#999");
    SpeedAxis(svg, page);
    for (const auto& file : timeline.files)
        File(svg, page, file);
    if (timeline.files.empty()) Text(svg, Left, RecordTop + 20, "No tape file found.");
    svg += "</svg>\n";
    return svg;
}
