// The readings of the default decoder: a recording read by the slope finder
// and, where that leaves something unread, again by the spike finder and the
// zero-crossing finder, each reading taking the record copies by their
// places without writing a file. A reading that follows says so in the
// history ("Reading again with the spike finder"). Stop ends the readings.
#pragma once

#include "CommandWindow.h"
#include "DecoderState.h"
#include "SoundFileInput.h"
#include "TapeReading.h"

#include <memory>
#include <string>
#include <vector>

// input: the recording already opened (it is read first); the later readings open it again.
std::vector<TapeReading> ReadWithEveryFinder(CommandWindow& window, DecoderState& state, const std::string& wavName,
                                             ChannelChoice channel, std::unique_ptr<SoundFileInput> input);
