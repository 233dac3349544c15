// The noise level and the thresholds derived from it: the range-checked
// conversions from a settings line or an up-down position to a level, the
// zero-padded text the level box shows, and SetLevels.
#pragma once

#include "SharedState.h"

#include <cstdint>
#include <string>

// The highest level SetLevels takes: CenterLevel + n must stay a byte.
inline constexpr int MostNoiseLevel = 127;

// A decimal integer (optional sign, digits) within 0..255. Anything else that
// is no such integer raises ConvertError with the text; a number outside the
// range raises RangeError.
std::uint8_t ParseByteValue(const std::string& text);
// A position of the up-down; outside 0..255 raises RangeError.
std::uint8_t NoiseLevelFromPosition(int position);
// "0" characters put in front until the text is at least three characters long.
std::string PadLevelText(const std::string& text);
// UpperLevel := CenterLevel + n, then LowerLevel := CenterLevel - n; a result
// outside 0..255 raises RangeError before it is stored.
void SetLevels(SignalLevels& levels, std::uint8_t noiseLevel);
