// DrawMonitor: the sample block on the monitor canvas from the track bar's
// position on, over the 33-sample grid of the bit detector's window and the
// lines of the noise thresholds and the zero line.
#include "ReadCommand.h"

#include <string>

namespace {

constexpr int GridSpacing = 33;
constexpr std::uint32_t White = 0xFFFFFF;

} // namespace

void DrawMonitor(CommandWindow& window, const DecoderState& state, const SignalLevels& levels) {
    MonitorCanvas& canvas = window.monitorCanvas();
    const int width = canvas.width();
    const int height = canvas.height();
    const int position = window.trackBarPosition();
    window.setFilePositionText(std::to_string(std::int64_t(position) + state.SampleCount));
    canvas.fillAll();
    for (int x = 0; x <= width; x += GridSpacing) canvas.drawLine(x, 0, x, height);
    for (const int level : {levels.UpperLevel, levels.LowerLevel, levels.CenterLevel})
        canvas.drawLine(0, height - level, width, height - level);
    for (int x = 1; x <= width; ++x) {
        const std::int64_t at = std::int64_t(position) + x;
        // The track bar's range keeps this inside the buffer; a canvas wider than designed stops at its end.
        if (at < 1 || at > DecoderState::BufferSize) continue;
        canvas.setPixel(x, height - state.SampleBuffer[at], White);
    }
    canvas.repaint();
}
