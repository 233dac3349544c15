#include "SignalSynthesis.h"

namespace {

using Cell = std::array<std::uint8_t, SamplesPerBit>;

// A table value above the zero line for the true polarity, its mirror image below it for false.
constexpr std::uint8_t Polarized(std::uint8_t value, bool polarity) {
    return polarity ? value : std::uint8_t(256 - value);
}

constexpr Cell ZeroBitCell(bool polarity) {
    Cell cell{};
    for (int i = 0; i < SamplesPerBit; ++i) cell[i] = Polarized(LongHalfWave[i], polarity);
    return cell;
}

constexpr Cell OneBitCell(bool polarity) {
    Cell cell{};
    constexpr int half = int(ShortHalfWave.size());
    for (int i = 0; i < half; ++i) {
        cell[i] = Polarized(ShortHalfWave[i], polarity);
        cell[half + i] = Polarized(ShortHalfWave[i], !polarity);
    }
    return cell;
}

// Indexed by the polarity at the start of the cell.
constexpr std::array<Cell, 2> ZeroBitCells = {ZeroBitCell(false), ZeroBitCell(true)};
constexpr std::array<Cell, 2> OneBitCells = {OneBitCell(false), OneBitCell(true)};

} // namespace

void TapeSignal::WriteZeroBit() {
    output_.append(ZeroBitCells[state_.SignalPolarity].data(), SamplesPerBit);
    state_.SignalPolarity = !state_.SignalPolarity;
    state_.SamplesWritten += SamplesPerBit;
}

void TapeSignal::WriteOneBit() {
    output_.append(OneBitCells[state_.SignalPolarity].data(), SamplesPerBit);
    state_.SamplesWritten += SamplesPerBit;
}

void TapeSignal::WriteTapeByte(std::uint8_t value) {
    for (int bit = 0; bit < 8; ++bit) {
        if (value & 0x80)
            WriteOneBit();
        else
            WriteZeroBit();
        value = std::uint8_t(value << 1);
    }
}
