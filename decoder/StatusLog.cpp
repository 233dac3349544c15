// ShowStatus: label, history line with "- " in front, monitor at position 0,
// pending events, and the single-step wait of debug mode.
#include "StatusLog.h"

#include "ReadCommand.h"

void ShowStatus(ReadContext& c, const std::string& text) {
    CommandWindow& w = c.window;
    w.setStatusCaption(text);
    w.addHistoryLine("- " + w.statusCaption());
    // Moving the track bar redraws the monitor by itself.
    w.setTrackBarPosition(0);
    w.processPendingEvents();
    DrawMonitor(w, c.state, c.levels);
    if (!c.flags.DebugMode) return;
    // Only Continue or Stop end the wait: both set ContinuePressed.
    c.flags.ContinuePressed = false;
    w.setContinueEnabled(true);
    do {
        w.processPendingEvents();
    } while (!c.flags.ContinuePressed);
    w.setContinueEnabled(false);
}

std::string Hex2(std::uint8_t value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    return {Digits[value >> 4], Digits[value & 0x0F]};
}
