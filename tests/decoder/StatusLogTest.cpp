// ShowStatus and the signal monitor, on a window whose canvas records what is drawn.
#include "DecoderFixture.h"

#include <vector>

namespace {

struct Line {
    int x0, y0, x1, y1;
    bool operator==(const Line&) const = default;
};

class RecordingCanvas : public MonitorCanvas {
public:
    int width() const override { return 297; }
    int height() const override { return 256; }
    void fillAll() override { ++fills; }
    void drawLine(int x0, int y0, int x1, int y1) override { lines.push_back({x0, y0, x1, y1}); }
    void setPixel(int x, int y, std::uint32_t rgb) override {
        EXPECT_EQ(rgb, 0xFFFFFFu);
        pixels.push_back({x, y});
    }
    void repaint() override { ++repaints; }
    int fills = 0, repaints = 0;
    std::vector<Line> lines;
    std::vector<std::pair<int, int>> pixels;
};

class DrawingWindow : public MemoryWindow {
public:
    MonitorCanvas& monitorCanvas() override { return canvas; }
    RecordingCanvas canvas;
};

class StatusLogTest : public DecoderTest {
protected:
    DrawingWindow drawing;
    ReadContext drawingContext() { return {drawing, drawing.flags(), state(), levels, decoded}; }
};

TEST_F(StatusLogTest, StatusGoesToTheLabelAndTheHistory) {
    ReadContext c = drawingContext();
    drawing.setTrackBarPosition(40);
    ShowStatus(c, "Checksum error at RECORD 3");
    EXPECT_EQ(drawing.statusCaption(), "Checksum error at RECORD 3");
    EXPECT_EQ(drawing.history(), std::vector<std::string>{"- Checksum error at RECORD 3"});
    EXPECT_EQ(drawing.trackBarPosition(), 0);
    EXPECT_EQ(drawing.pendingEventPoints(), 1);
    EXPECT_EQ(drawing.canvas.repaints, 1);
    EXPECT_FALSE(drawing.continueEnabled());
}

TEST_F(StatusLogTest, DebugModeWaitsForContinueEveryTime) {
    ReadContext c = drawingContext();
    drawing.flags().DebugMode = true;
    drawing.flags().ContinuePressed = true; // an earlier press does not skip the wait
    int rounds = 0;
    drawing.onContinueEnabled = [] {};
    drawing.onPendingEvents = [&] {
        if (drawing.continueEnabled() && ++rounds % 4 == 0) drawing.flags().ContinuePressed = true;
    };
    ShowStatus(c, "one");
    EXPECT_EQ(rounds, 4);
    EXPECT_FALSE(drawing.continueEnabled());
    EXPECT_TRUE(drawing.flags().ContinuePressed);
    ShowStatus(c, "two");
    EXPECT_EQ(rounds, 8); // the flag was cleared when the second wait began
}

TEST_F(StatusLogTest, MonitorDrawsTheGridTheLevelsAndTheSamples) {
    state().SampleCount = 5000;
    state().SampleBuffer[1] = 128;
    state().SampleBuffer[2] = 255;
    state().SampleBuffer[297] = 0;
    DrawMonitor(drawing, state(), levels);
    EXPECT_EQ(drawing.filePositionText(), "5000");
    EXPECT_EQ(drawing.canvas.fills, 1);
    std::vector<Line> expected;
    for (int x = 0; x <= 297; x += 33) expected.push_back({x, 0, x, 256});
    expected.push_back({0, 108, 297, 108}); // UpperLevel 148
    expected.push_back({0, 148, 297, 148}); // LowerLevel 108
    expected.push_back({0, 128, 297, 128}); // CenterLevel
    EXPECT_EQ(drawing.canvas.lines, expected);
    ASSERT_EQ(drawing.canvas.pixels.size(), 297u);
    EXPECT_EQ(drawing.canvas.pixels[0], (std::pair{1, 128}));
    EXPECT_EQ(drawing.canvas.pixels[1], (std::pair{2, 1}));
    EXPECT_EQ(drawing.canvas.pixels[296], (std::pair{297, 256}));
    EXPECT_EQ(drawing.canvas.repaints, 1);
}

TEST_F(StatusLogTest, MonitorScrollsWithTheTrackBarAndStaysInsideTheBuffer) {
    state().SampleBuffer[1001] = 200;
    drawing.setTrackBarPosition(1000);
    DrawMonitor(drawing, state(), levels);
    EXPECT_EQ(drawing.filePositionText(), "1000");
    EXPECT_EQ(drawing.canvas.pixels[0], (std::pair{1, 56}));

    drawing.canvas.pixels.clear();
    drawing.setTrackBarPosition(DecoderState::BufferSize - 100);
    DrawMonitor(drawing, state(), levels);
    EXPECT_EQ(drawing.canvas.pixels.size(), 100u);
}

} // namespace
