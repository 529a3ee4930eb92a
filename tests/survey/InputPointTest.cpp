// The reader of every batch line: ids, numbers, 2D points and reasons as the dialect grammar gives them, the
// common line read through views of its fields exactly as through strings.
#include "survey/InputPoint.h"

#include "base/NumberText.h"
#include "survey/ColumnList.h"
#include "survey/FieldSplitter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace hte::base;
using namespace hte::survey;

namespace hte::test {
namespace {

struct PointCase {
    const char* Name;
    const char* Line;
    bool Ok;
    const char* Id;
    const char* Values[3];
};

// Each row: a way users write points, and what the reader must take from it.
const PointCase PointCases[] = {
    {"comma, no id", "400000.5,2100000,10", true, "", {"400000.5", "2100000", "10"}},
    {"comma with id and blanks", " P1 , 400000.5 , 2100000 , 10 ", true, "P1", {"400000.5", "2100000", "10"}},
    {"exponent and signs", "P2,1.5e3,-2,+7", true, "P2", {"1.5e3", "-2", "+7"}},
    {"tabs, id with blank", "Point 7\t400000\t\t2100000\t0", true, "Point 7", {"400000", "2100000", "0"}},
    {"blanks, no id", "400000   2100000 10", true, "", {"400000", "2100000", "10"}},
    {"quoted id with a comma and quotes", R"("a,""b""",1,2,3)", true, R"(a,"b")", {"1", "2", "3"}},
    {"semicolons and decimal commas", "P2;400000,5;-2;+7", true, "P2", {"400000.5", "-2", "+7"}},
    {"a 2D point after an id", "P3 400000 2100000", true, "P3", {"400000", "2100000", "0"}},
    {"a padded spreadsheet row", "400000,2100000,10,,", true, "", {"400000", "2100000", "10"}},
    {"blanks: the id is the first field alone, six fields are no point",
     "trig  point 12 400000 2100000 10",
     false,
     "trig",
     {}},
    {"blanks: a word after the id stands where a value does", "p2 48x000 2150000 100", false, "p2", {}},
    {"a number too large for a double", "P1,1e400,2100000,10", false, "P1", {}},
    {"trailing garbage on a number", "P1,12.5m,2100000,10", false, "P1", {}},
    {"comma decimal under comma separation", "1,5 2,5 3,5", false, "1", {}},
    {"empty number field", "P1,,2100000,10", false, "P1", {}},
    {"D exponent is not strict", "P1,2.5D3,2100000,10", false, "P1", {}},
    {"hexadecimal is not a number", "P1,0x10,2100000,10", false, "P1", {}},
    {"a height left empty", "P9,400000,2100000,", false, "P9", {}},
    {"five comma fields", "a,1,2,3,4", false, "a", {}},
    {"a quote never closed", R"("P1,400000,2100000,10)", false, "", {}},
};

TEST(PointReaderTest, ReadsIdsAndNumbersAsTheyStand) {
    PointReader reader(std::nullopt, InputKind::Projected, false);
    PointReading p;
    for (const PointCase& c : PointCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(reader.Read(c.Line, p), c.Ok) << p.Error;
        EXPECT_EQ(p.Ok, c.Ok);
        EXPECT_EQ(p.Id, c.Id);
        if (c.Ok) {
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(p.Values[k], c.Values[k]);
                EXPECT_EQ(p.Numbers[k], ParseNumberStrict(c.Values[k]).value_or(-1.0));
            }
        } else {
            EXPECT_FALSE(p.Error.empty());
        }
    }
}

TEST(PointReaderTest, ReasonsNameTheFieldAndTheWayOut) {
    PointReader reader(std::nullopt, InputKind::Projected, false);
    PointReading p;
    ASSERT_FALSE(reader.Read("P1,400000,21000x0,10", p));
    EXPECT_EQ(p.Error, "field 3 '21000x0' is not a number");
    ASSERT_FALSE(reader.Read("P1 1e400 2100000 10", p));
    EXPECT_EQ(p.Error, "field 2 '1e400' is too large to be read");
    // Decimal commas in a blank-separated file: the reason points to --input-decimal-comma.
    ASSERT_FALSE(reader.Read("P1 400000,5 2100000,25 10", p));
    EXPECT_NE(p.Error.find("use --input-decimal-comma"), std::string::npos) << p.Error;
    PointReader greek(std::nullopt, InputKind::Projected, true);
    ASSERT_TRUE(greek.Read("P1 400000,5 2100000,25 10", p)) << p.Error;
    EXPECT_EQ(p.Values[0], "400000.5");
    EXPECT_EQ(p.Numbers[1], 2100000.25);
    // X, Y without Z is no point.
    PointReader cartesian(std::nullopt, InputKind::Cartesian, false);
    ASSERT_FALSE(cartesian.Read("P1 4400000 2000000", p));
    EXPECT_EQ(p.Error, "only two numbers after the id; expected three");
}

TEST(PointReaderTest, TheFilesDelimiterDecidesTheLinesThatHoldIt) {
    PointReader reader(std::nullopt, InputKind::Projected, false);
    PointReading p;
    reader.SetFileDelimiter(FileDelimiter::Semicolon);
    ASSERT_TRUE(reader.Read("400000,5;2100000;10", p)) << p.Error;
    EXPECT_EQ(p.Values[0], "400000.5");
    // A line without the file's ';' is read by its own characters.
    ASSERT_TRUE(reader.Read("P1 400000.5 2100000 10", p)) << p.Error;
    EXPECT_EQ(p.Id, "P1");
}

// The grammar read through strings, as ReadInputPoint gives it, with the command's texts read as numbers.
PointReading ThroughStrings(std::string_view line, InputKind kind) {
    RecordFields record;
    SplitRecord(line, SplitRules{}, record);
    InputPoint input;
    ReadInputPoint(line, record, nullptr, kind, input);
    PointReading p;
    p.Ok = input.Ok;
    p.Id = input.Id;
    p.Error = input.Error;
    p.TwoD = input.TwoD;
    for (std::size_t k = 0; p.Ok && k < 3; ++k) {
        p.Ok = ParseNumberStrict(input.Texts[k], p.Numbers[k]);
    }
    return p;
}

// Lines made at random from pieces of point lines: the reader, which takes the common line through views of
// its fields, finds the point and the reason that the grammar through strings finds, on every line.
TEST(PointReaderTest, RandomLinesReadAsThroughStrings) {
    std::mt19937 random(20261230);
    const std::vector<std::string> pieces{
        "1",       "-2.5", "+7", "1e3", "400000.5", ".5",    "P1", "a b", "\"q\"", "\"x,\"\"y\"\"\"",
        "\"z;w\"", "",     " ",  "1,5", "\"o",      "1e400", "1 2"};
    const std::vector<std::string> separators{",", ";", "\t", " ", "  ", "\t ", " , ", "\t\t", " ;"};
    int points = 0;
    for (const InputKind kind : {InputKind::Projected, InputKind::Cartesian}) {
        PointReader reader(std::nullopt, kind, false);
        PointReading p;
        for (int n = 0; n < 100000; ++n) {
            std::string line = pieces[random() % pieces.size()];
            const auto more = random() % 6;
            for (std::uint32_t k = 0; k < more; ++k) {
                line += separators[random() % separators.size()];
                line += pieces[random() % pieces.size()];
            }
            SCOPED_TRACE(line);
            const PointReading strings = ThroughStrings(line, kind);
            ASSERT_EQ(reader.Read(line, p), strings.Ok) << p.Error << " / " << strings.Error;
            EXPECT_EQ(p.Id, strings.Id);
            if (p.Ok) {
                ++points;
                EXPECT_EQ(p.TwoD, strings.TwoD);
                for (std::size_t k = 0; k < 3; ++k) {
                    EXPECT_EQ(p.Numbers[k], strings.Numbers[k]);
                    EXPECT_EQ(std::signbit(p.Numbers[k]), std::signbit(strings.Numbers[k]));
                }
            } else {
                // The reason, and at most the hint to --input-decimal-comma after it.
                EXPECT_EQ(p.Error.substr(0, strings.Error.size()), strings.Error);
                EXPECT_TRUE(p.Error.size() == strings.Error.size() ||
                            p.Error.find("--input-decimal-comma") != std::string::npos)
                    << p.Error;
            }
        }
    }
    EXPECT_GT(points, 5000); // the pieces do make point lines
}

} // namespace
} // namespace hte::test
