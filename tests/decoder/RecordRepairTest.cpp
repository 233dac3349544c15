// The repair of a record from two bad copies: two copies hit at different
// bits give the right record or none; and, over many records whose two
// copies are both hit (random bits, bursts, byte slips, the same bit misread
// in both), the repairs that come out wrong stay rare. The counts of right,
// wrong and refused repairs of each kind of damage are printed.
#include "RecordCopies.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(RecordRepair, TwoCopiesHitAtDifferentBitsGiveTheRightRecordOrNone) {
    std::mt19937 random(7);
    const RecordCopy right = RandomRecord(random);
    struct Case {
        std::initializer_list<int> first, second;
        int changedBits; // 0: no repair
    };
    const Case cases[] = {
        {{5}, {200}, 1},
        {{64 * 8 + 2}, {17}, 1},  // a checksum bit in one copy
        {{3, 60}, {400}, 1},      // built on the second copy, one bit taken from the first
        {{9}, {9}, 0},            // the same bit wrong in both: nothing differs
        {{1, 2, 3}, {100, 101}, 0}, // more differing bits than the bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case with " << c.first.size() << "+" << c.second.size() << " bits");
        const auto repaired = RepairRecord(Flipped(right, c.first), Flipped(right, c.second));
        if (c.changedBits == 0) {
            EXPECT_FALSE(repaired);
            continue;
        }
        ASSERT_TRUE(repaired);
        EXPECT_EQ(repaired->record, right);
        EXPECT_EQ(repaired->changedBits, c.changedBits);
    }
    // Byte 0 one too low in the first copy, byte 1 one too high in the
    // second: taking either bit from the other copy fits, so neither is taken.
    RecordCopy twoFits = right;
    twoFits[0] = 0x11, twoFits[1] = 0x20, twoFits[64] = DataSum(twoFits);
    RecordCopy low = twoFits, high = twoFits;
    low[0] ^= 0x01;
    high[1] ^= 0x01;
    EXPECT_FALSE(RepairRecord(low, high));
}

// One kind of damage: the two copies a record is read as.
using Damage = void (*)(std::mt19937&, RecordCopy&, RecordCopy&);

int Below(std::mt19937& random, int n) { return int(random() % unsigned(n)); }

void FlipRandomBits(std::mt19937& random, RecordCopy& copy, int count) {
    for (int k = 0; k < count; ++k) {
        const int bit = Below(random, 65 * 8);
        copy[bit / 8] ^= std::uint8_t(0x80 >> bit % 8);
    }
}

// A run of bits read as noise.
void Burst(std::mt19937& random, RecordCopy& copy, int length) {
    const int from = Below(random, 65 * 8 - length);
    for (int bit = from; bit < from + length; ++bit)
        if (random() & 1) copy[bit / 8] ^= std::uint8_t(0x80 >> bit % 8);
}

// The clock slips one bit at a random place: the bits after it come one late.
void Slip(std::mt19937& random, RecordCopy& copy) {
    const int from = Below(random, 65 * 8);
    RecordCopy slipped = copy;
    for (int bit = from + 1; bit < 65 * 8; ++bit) {
        const int source = bit - 1;
        const bool set = copy[source / 8] & (0x80 >> source % 8);
        slipped[bit / 8] = std::uint8_t((slipped[bit / 8] & ~(0x80 >> bit % 8)) | (set ? 0x80 >> bit % 8 : 0));
    }
    copy = slipped;
}

// A byte read twice: the bytes after it come one late.
void ByteRepeated(std::mt19937& random, RecordCopy& copy) {
    for (int i = 64; i > Below(random, 64); --i) copy[i] = copy[i - 1];
}

struct Kind {
    const char* name;
    Damage damage;
    bool independent = true; // false: both copies share a misread bit, so the right record is no combination
};

const Kind Kinds[] = {
    {"1 to 3 random bits in each copy",
     [](std::mt19937& r, RecordCopy& a, RecordCopy& b) {
         FlipRandomBits(r, a, 1 + Below(r, 3));
         FlipRandomBits(r, b, 1 + Below(r, 3));
     }},
    {"1 or 2 random bits in each copy",
     [](std::mt19937& r, RecordCopy& a, RecordCopy& b) {
         FlipRandomBits(r, a, 1 + Below(r, 2));
         FlipRandomBits(r, b, 1 + Below(r, 2));
     }},
    {"a burst of 2 to 24 bits in each copy",
     [](std::mt19937& r, RecordCopy& a, RecordCopy& b) {
         Burst(r, a, 2 + Below(r, 23));
         Burst(r, b, 2 + Below(r, 23));
     }},
    {"a bit slip in one copy, random bits in the other",
     [](std::mt19937& r, RecordCopy& a, RecordCopy& b) {
         Slip(r, a);
         FlipRandomBits(r, b, 1 + Below(r, 2));
     }},
    {"a byte repeated in one copy, a burst in the other",
     [](std::mt19937& r, RecordCopy& a, RecordCopy& b) {
         ByteRepeated(r, a);
         Burst(r, b, 2 + Below(r, 10));
     }},
    {"the same bit misread in both, one more bit in each",
     [](std::mt19937& r, RecordCopy& a, RecordCopy& b) {
         const int bit = Below(r, 65 * 8);
         a[bit / 8] ^= std::uint8_t(0x80 >> bit % 8);
         b[bit / 8] ^= std::uint8_t(0x80 >> bit % 8);
         FlipRandomBits(r, a, 1);
         FlipRandomBits(r, b, 1);
     },
     false},
};

TEST(RecordRepair, WrongRepairsAreRareWhereBothCopiesAreHit) {
    constexpr int Records = 20000;
    for (const Kind& kind : Kinds) {
        std::mt19937 random(1);
        int right = 0, wrong = 0, refused = 0, tried = 0;
        while (tried < Records) {
            const RecordCopy good = RandomRecord(random);
            RecordCopy a = good, b = good;
            kind.damage(random, a, b);
            // Only records of two bad copies are repaired.
            if (DataSum(a) == a[64] || DataSum(b) == b[64]) continue;
            ++tried;
            const auto repaired = RepairRecord(a, b);
            if (!repaired)
                ++refused;
            else if (repaired->record == good)
                ++right;
            else
                ++wrong;
        }
        std::printf("%-52s right %5d  wrong %3d  refused %5d  of %d\n", kind.name, right, wrong, refused, tried);
        // Even where the right record is none of the combinations, fewer than
        // 1 in 50 records come out wrong; where the copies are hit apart,
        // fewer than 1 in 200 repairs are wrong.
        EXPECT_LT(wrong * 50, tried) << kind.name;
        if (kind.independent) {
            EXPECT_LT(wrong * 200, right + wrong) << kind.name;
        }
    }
}

} // namespace
