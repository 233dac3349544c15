// The TI names of the rows of a disk image: each character the disk does not
// allow becomes an underscore, names are cut to 10 characters, and a name an
// earlier row has already is made unique by a number at its end.
#include "DiskNames.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// Keeps only the names, in row order; the reports that come with them are checked in the last
// test.
Names DiskNamesOf(const Names& rows) {
    Names out;
    for (const doad::DiskName& d : doad::AssignDiskNames(rows)) out.push_back(d.name);
    return out;
}

struct NameCase {
    const char* what;
    Names rows;
    Names disk;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's text when a parameter
// fails; without it the struct would be shown as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

class DiskNamesTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(DiskNamesTable, GivesEveryRowAValidUniqueName) {
    const NameCase& c = GetParam();
    EXPECT_EQ(DiskNamesOf(c.rows), c.disk);
}

// A number takes the place of characters only when the name would pass 10: TiProg1 has 7 and grows
// to TiProg11, while GAMENAME12Y is first cut to GAMENAME12 and then gives up its last character
// for GAMENAME11. The lowest free number is expected. The tests are named by index because a
// GoogleTest name suffix takes no spaces or punctuation, which the texts have.
INSTANTIATE_TEST_SUITE_P(
    Rows, DiskNamesTable,
    ::testing::Values(
        NameCase{"names that follow the rules stay", {"TiProg1", "GAME", "a~!#$%&'()"}, {"TiProg1", "GAME", "a~!#$%&'()"}},
        NameCase{"space and period", {"MY PROG", "A.B"}, {"MY_PROG", "A_B"}},
        NameCase{"non-ASCII: one underscore per character",
                 {"Prög ram1", "\xF0\x9F\x98\x80x", "caf\xC3"}, {"Pr_g_ram1", "_x", "caf_"}},
        NameCase{"control characters and DEL", {"A\tB", "C\x7F"}, {"A_B", "C_"}},
        NameCase{"11 characters are cut to 10", {"ELEVENCHARS"}, {"ELEVENCHAR"}},
        NameCase{"equal after the cut: the first keeps its name", {"GAMENAME12X", "GAMENAME12Y"}, {"GAMENAME12", "GAMENAME11"}},
        NameCase{"the same file twice", {"TiProg1", "TiProg1", "TiProg1"}, {"TiProg1", "TiProg11", "TiProg12"}},
        NameCase{"a number never takes a later row's own name", {"A", "A", "A1"}, {"A", "A2", "A1"}},
        NameCase{"two-digit numbers replace the last two characters",
                 Names(12, "ABCDEFGHIJ"),
                 {"ABCDEFGHIJ", "ABCDEFGHI1", "ABCDEFGHI2", "ABCDEFGHI3", "ABCDEFGHI4", "ABCDEFGHI5", "ABCDEFGHI6",
                  "ABCDEFGHI7", "ABCDEFGHI8", "ABCDEFGHI9", "ABCDEFGH10", "ABCDEFGH11"}},
        NameCase{"an empty name", {""}, {"_"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(DiskNamesTest, OnlyChangedNamesAreReported) {
    const auto names = doad::AssignDiskNames({"GOOD", "BAD NAME", "GOOD"});
    EXPECT_EQ(names[0].report, "");
    EXPECT_EQ(names[1].report, "'BAD NAME' is named BAD_NAME on the disk image: a TI file name has at most 10 "
                               "characters of printable ASCII, without space or period");
    // GOOD follows the rules and changes only because row 0 holds it, so the reason differs from
    // that of row 1.
    EXPECT_EQ(names[2].report, "'GOOD' is named GOOD1 on the disk image: GOOD is the name of an earlier file");
}

} // namespace
