// The rule by which a line pasted into an entry row's first field fills the row, in both windows.
#include "window/PastedLine.h"

#include <gtest/gtest.h>

#include <optional>

using namespace hte::engine;
using namespace hte::window;

namespace hte::test {
namespace {

using Texts = std::optional<std::array<std::string, 3>>;

// Expected without a value means that the text is not split at all. No case yields a partly filled
// row.
struct PasteCase {
    const char* Name;
    const char* Text;
    const char* Separator;
    Texts Expected;
};

// The separator kinds are ranked: once a tab is present, blanks belong to the parts, so "476
// 543.21" stays one number. Two tabs in a row enclose an empty part, which refuses the line,
// whereas a run of blanks counts as one gap.
const PasteCase PasteCases[] = {
    {"blanks", "476543.210 2205432.100 150", ".", {{"476543.210", "2205432.100", "150"}}},
    {"runs of blanks and a line end",
     "  476543.210   2205432.100  150 \n",
     ".",
     {{"476543.210", "2205432.100", "150"}}},
    {"tabs, from a spreadsheet row",
     "476543.210\t2205432.100\t150\r\n",
     ".",
     {{"476543.210", "2205432.100", "150"}}},
    {"semicolons with blanks around",
     "476543,210 ; 2205432,100 ; 150,25",
     ",",
     {{"476543,210", "2205432,100", "150,25"}}},
    {"decimal commas and blanks", "476543,210 2205432,100 150", ",", {{"476543,210", "2205432,100", "150"}}},
    {"tabs win over blanks inside a part",
     "476 543.21\t2205432.1\t-3e2",
     ".",
     {{"476 543.21", "2205432.1", "-3e2"}}},
    {"a comma is no decimal point under '.'", "476543,210 2205432,100 150", ".", std::nullopt},
    {"two numbers", "476543.210 2205432.100", ".", std::nullopt},
    {"four numbers (an id first)", "P1 476543.210 2205432.100 150", ".", std::nullopt},
    {"an empty part between tabs", "476543.210\t\t150", ".", std::nullopt},
    {"a word", "476543.210 abc 150", ".", std::nullopt},
    {"two lines", "476543.210 2205432.100 150\n1 2 3", ".", std::nullopt},
    {"one number", "476543.210", ".", std::nullopt},
    {"nothing", "", ".", std::nullopt},
};

TEST(PastedLineTest, ALineOfThreeNumbersSplitsAndAnythingElseDoesNot) {
    for (const PasteCase& c : PasteCases) {
        // The name is printed on failure, since the loop gives the same source line for every
        // case.
        EXPECT_EQ(SplitPastedLine(c.Text, c.Separator), c.Expected) << c.Name;
    }
}

TEST(PastedLineTest, OnlyTheFirstFieldOfAnEntryRowTakesALine) {
    // The third field of this row is Text2(4), not Text2(2), so a row cannot be found by counting
    // on from its first field. The row at Text2(5) does run on: 5, 6, 7.
    EXPECT_EQ(EntryRowFrom(Text2(0)), (std::array{Text2(0), Text2(1), Text2(4)}));
    EXPECT_EQ(EntryRowFrom(Text2(5)), (std::array{Text2(5), Text2(6), Text2(7)}));
    EXPECT_EQ(EntryRowFrom(Text4(2)), (std::array{Text4(2), Text4(3), Text4(4)}));
    // Fields in the middle or at the end of a row, and fields outside the entry rows, all give no
    // row.
    for (FieldId other : {Text2(1), Text2(6), Text4(5), Text2(2), Text1(0), Text3(0)}) {
        EXPECT_EQ(EntryRowFrom(other), std::nullopt);
    }
}

} // namespace
} // namespace hte::test
