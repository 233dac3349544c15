// The layout of a tape file in bit cells, as the framer finds its copies and
// the merge checks their places: after the header's sync byte come its two
// record-count bytes, then the record pairs, each copy 8 zero bytes, a sync
// byte, 64 data bytes and its checksum byte. A header's place is the end of
// its sync byte, a slot's the beginning of its pair.
#pragma once

namespace tapelayout {

constexpr double CopyCells = (8 + 1 + 64 + 1) * 8;
constexpr double PairCells = 2 * CopyCells;
// From a header's place to its first slot: the two count bytes.
constexpr double FirstSlotCells = 2 * 8;

} // namespace tapelayout
