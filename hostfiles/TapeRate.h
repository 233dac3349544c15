// The tape stream's rate: samples per second of the 8-bit mono signal that
// the program reads, writes, records and plays. A sound file of another rate
// is resampled to it on the way in, a WAV file of another rate from it on the
// way out. Plain C++, for every layer.
#pragma once

constexpr int TapeRate = 44100;
