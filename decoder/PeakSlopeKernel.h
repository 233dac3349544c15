// The vector kernel of the slope finder, over a vector width: takes 8-bit
// samples x (with the 2 x SlopeSpan before x[0]), the follower and the last v
// before them, and gives for each sample |v|, how far it stands above the
// threshold, and the bits beyond / v > 0, groups of 2 x Lanes::Width samples
// at a time. Lanes holds the vector operations of one width: SSE2 (8 lanes of
// 16 bits), AVX2 (16) and AVX-512 (32), each wider one in a translation unit
// of its own built for it. The kernel has internal linkage, so that no
// function built for a wider set stands in for one of the plain build.
#pragma once

#include <cstdint>

// The follower's state between calls.
struct SlopeFollower {
    std::int32_t envelope = 0; // after the last sample
    std::int16_t slope = 0;    // v at that sample
    std::int32_t floor = 0;    // the least threshold
};

// Where the kernel puts its results.
struct SlopeOut {
    std::int16_t* magnitude;
    std::int16_t* excess;
    std::uint64_t beyond = 0, upward = 0;
};

namespace {

constexpr int SlopeSpan = 6;

// The peak follower loses 1/32 a sample: 1/e in one bit cell.
constexpr int EnvelopeShift = 5;

// of(e): e decayed 1 to Width samples. A row of zeros stands before the
// first, so that a read may begin up to Width lanes before a row.
template <int Width, int Shift, int Top>
struct DecayTable {
    std::int16_t row[Top + 2][Width];
    constexpr DecayTable() : row{} {
        for (int start = 0; start <= Top; ++start)
            for (int after = 0, e = start; after < Width; ++after) row[start + 1][after] = std::int16_t(e -= e >> Shift);
    }
    constexpr const std::int16_t* of(int e) const { return row[e + 1]; }
};

// v goes on from sample to sample by x[k] - 2 x[k - SlopeSpan] +
// x[k - 2 SlopeSpan], summed over the Width lanes in steps of 1, 2, 4 (and
// across the blocks of 8). Within them, each e is the greatest |v| up to it, decayed by its
// distance (the decay is monotonic, so it can be taken before or after the
// greatest), found in such steps; the e before them, decayed 1 to Width
// samples, comes from a table. No branch: only a table look-up and a max wait
// for the e before, so the groups overlap in the processor. Values within
// Top: v stays within 16 bits.
template <class Lanes, int Shift, int Top>
inline void FollowSlope(const std::uint8_t* x, int groups, SlopeFollower& state, SlopeOut& out) {
    using V = typename Lanes::V;
    constexpr int Width = Lanes::Width;
    static constexpr DecayTable<Width, Shift, Top> Decays;
    const V zero = Lanes::Zero();
    const V floors = Lanes::Set(std::int16_t(state.floor));
    V vs = Lanes::Set(state.slope);
    std::int32_t e = state.envelope;
    // Kept in registers: the stores of the vectors could alias out's fields.
    std::uint64_t beyond = out.beyond, upward = out.upward;
    // v at Width samples from at, after the v before them.
    const auto slopes = [&](const std::uint8_t* at) {
        V step = Lanes::Sub(Lanes::Add(Lanes::Widen(at), Lanes::Widen(at - 2 * SlopeSpan)),
                            Lanes::Double(Lanes::Widen(at - SlopeSpan)));
        step = Lanes::Add(step, Lanes::template Shift<1>(step));
        step = Lanes::Add(step, Lanes::template Shift<2>(step));
        step = Lanes::Add(step, Lanes::template Shift<4>(step));
        return vs = Lanes::Add(Lanes::Last(vs), Lanes::SumAcross(step));
    };
    const auto decay = [](V v) { return Lanes::Sub(v, Lanes::template Halve<Shift>(v)); };
    // The follower over Width samples of v: how far |v| stands above the threshold.
    const auto follow = [&](V v, int at) {
        const V magnitude = Lanes::Abs(v);
        V within = Lanes::Max(magnitude, decay(Lanes::template Shift<1>(magnitude)));
        within = Lanes::Max(within, decay(decay(Lanes::template Shift<2>(within))));
        within = Lanes::Max(within, decay(decay(decay(decay(Lanes::template Shift<4>(within))))));
        within = Lanes::MaxAcross(within, Decays);
        const V peak = Lanes::Max(Lanes::Load(Decays.of(e)), within);
        const std::int32_t last = Lanes::LastOf(within), decayed = Decays.of(e)[Width - 1];
        e = last > decayed ? last : decayed;
        const V excess = Lanes::Sub(magnitude, Lanes::Add(Lanes::template Halve<1>(peak), floors));
        Lanes::Store(out.magnitude + at, magnitude);
        Lanes::Store(out.excess + at, excess);
        return Lanes::Greater(excess, zero);
    };
    for (int g = 0; g < groups; ++g) {
        const int at = 2 * Width * g;
        const V low = slopes(x + at);
        const V lowBeyond = follow(low, at);
        const V high = slopes(x + at + Width);
        const V highBeyond = follow(high, at + Width);
        beyond |= Lanes::Bits(lowBeyond, highBeyond) << at;
        upward |= Lanes::Bits(Lanes::Greater(low, zero), Lanes::Greater(high, zero)) << at;
    }
    out.beyond = beyond, out.upward = upward;
    state.envelope = e;
    state.slope = std::int16_t(Lanes::LastOf(vs));
}

} // namespace

// The AVX2 kernel over groups of 32 samples; only where the processor has AVX2.
void FollowSlopeAvx2(const std::uint8_t* x, int groups, SlopeFollower& state, SlopeOut& out);
// The AVX-512 kernel over groups of 64 samples; only where the processor has AVX-512 BW.
void FollowSlopeAvx512(const std::uint8_t* x, int groups, SlopeFollower& state, SlopeOut& out);
