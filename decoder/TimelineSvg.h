// The picture of a tape as an SVG document: takes a TapeTimeline and a title,
// gives the text of a drawing with time along the tape from left to right,
// each tape file as a band with its name, each record pair as a bar coloured
// by its state (good, recovered from one copy, repaired, lost), and the speed
// measured along the tape as a line against 90, 100 and 110 %, level over
// each record it was measured on; a stretch without records is a gap.
#pragma once

#include "TapeTimeline.h"

#include <string>

std::string TimelineSvg(const TapeTimeline& timeline, const std::string& title);
