// The start of a batch input: which line is the header (said on standard error), a UTF-8 byte-order mark in
// front of blank or comment lines, and input in UTF-16 or UTF-32, which is refused.
#include "apps/convert/ConvertCommand.h"

#include "tests/support/GridFixture.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace hte::apps;

namespace hte::test {
namespace {

using namespace std::string_literals;

class InputStartTest : public ::testing::Test {
protected:
    void SetUp() override { test::WriteGrid(grid_, test::SmallGridHeader(), test::SmallGridCodes); }
    test::ToolResult Convert(const std::string& input) const {
        return test::RunTool(ConvertMain, {"--grid", grid_, "--from", "tm07"}, input);
    }
    // Standard error without the grid line at the start and the summary at the end.
    static std::string Between(const std::string& err) {
        const std::size_t start = err.find('\n') + 1;
        const std::size_t end = err.rfind('\n', err.size() - 2) + 1;
        EXPECT_TRUE(err.starts_with("htrs-egsa-convert: grid ")) << err;
        EXPECT_NE(err.find(" points read: ", end) + err.find(" point read: ", end), 2 * std::string::npos)
            << err;
        return start <= end ? err.substr(start, end - start) : std::string();
    }
    test::TempDir dir_;
    std::string grid_ = dir_.File("small.dne");
};

const std::string Point = "p1,403000,2102000,10\n";

TEST_F(InputStartTest, TheLineTakenAsTheHeaderIsNamed) {
    const test::ToolResult r = Convert("P1 - - -\n" + Point);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(test::Lines(r.Out).size(), 2U) << r.Out;
    EXPECT_EQ(Between(r.Err), "htrs-egsa-convert: line 1 taken as the header (no field is a number)\n");
    EXPECT_TRUE(r.Err.ends_with("; header line 1 skipped\n")) << r.Err;

    const test::ToolResult later = Convert("# points\n\nid E N H\n" + Point);
    EXPECT_EQ(Between(later.Err), "htrs-egsa-convert: line 3 taken as the header (no field is a number)\n");
    const test::ToolResult none = Convert(Point);
    EXPECT_EQ(Between(none.Err), "") << "a first line with numbers is a point";
    EXPECT_EQ(none.Err.find("header"), std::string::npos) << none.Err;
}

TEST_F(InputStartTest, AByteOrderMarkBeforeABlankOrCommentLineChangesNothing) {
    const std::string body = "id,E,N,H\n" + Point;
    const test::ToolResult plain = Convert("# survey\n" + body);
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    for (const std::string& start :
         {"\xEF\xBB\xBF# survey\n"s, "\xEF\xBB\xBF\n# survey\n"s, "\xEF\xBB\xBF"s}) {
        const test::ToolResult marked = Convert(start + (start.size() > 3 ? "" : "# survey\n") + body);
        EXPECT_EQ(marked.Status, 0) << marked.Err;
        EXPECT_EQ(marked.Out, plain.Out);
        EXPECT_NE(marked.Err.find("taken as the header"), std::string::npos);
    }
}

// Text in another encoding, as a text editor saves "id,E,N,H" and a point.
std::string Encode(const std::string& ascii, int width, bool little, bool mark) {
    std::string out;
    const auto put = [&](unsigned code) {
        for (int k = 0; k < width; ++k) {
            const int shift = 8 * (little ? k : width - 1 - k);
            out += static_cast<char>((code >> shift) & 0xFF);
        }
    };
    if (mark) {
        put(0xFEFF);
    }
    for (const char c : ascii) {
        put(static_cast<unsigned char>(c));
    }
    return out;
}

TEST_F(InputStartTest, UnicodeWiderThanUtf8IsRefusedWithItsName) {
    struct Case {
        int Width;
        bool Little;
        const char* Name;
    };
    const Case cases[] = {
        {2, true, "UTF-16LE"}, {2, false, "UTF-16BE"}, {4, true, "UTF-32LE"}, {4, false, "UTF-32BE"}};
    for (const Case& c : cases) {
        for (const bool mark : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (mark ? " with" : " without") + " a byte-order mark");
            const test::ToolResult r = Convert(Encode("id,E,N,H\n" + Point, c.Width, c.Little, mark));
            EXPECT_EQ(r.Status, 2);
            EXPECT_EQ(r.Out, "");
            const std::string name(c.Name);
            EXPECT_TRUE(
                r.Err.ends_with("\nhtrs-egsa-convert: the input is " + name +
                                " text, which is not read; save it as UTF-8, or convert it with iconv -f " +
                                name + " -t UTF-8\n"))
                << r.Err;
            EXPECT_EQ(test::Lines(r.Err).size(), 2U)
                << "the grid line and the refusal, no summary: " << r.Err;
        }
    }
}

} // namespace
} // namespace hte::test
