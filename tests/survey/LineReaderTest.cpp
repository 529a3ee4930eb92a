// The batch input reader: lines, fields, ids, header, comments and strict numbers.
#include "survey/LineReader.h"

#include "survey/ColumnList.h"
#include "survey/FieldSplitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace hte::tools {
namespace {

TEST(PointLineTest, HeaderIsALineWithoutAnyNumber) {
    const auto isHeader = [](std::string_view line) {
        survey::RecordFields fields;
        survey::SplitRecord(line, fields);
        return survey::IsHeaderRecord(
            fields, [](std::string_view f) { return survey::ReadFieldNumber(f, false).has_value(); });
    };
    EXPECT_TRUE(isHeader("id,E,N,H"));
    EXPECT_TRUE(isHeader("name\teast\tnorth\theight"));
    EXPECT_FALSE(isHeader("P1,400000,2100000,10"));
    EXPECT_FALSE(isHeader("P1,12.5m,2100000,10")); // a bad data line, not a header
}

TEST(PointLineTest, BlankAndCommentLinesAreSkipped) {
    EXPECT_TRUE(IsSkippedLine(""));
    EXPECT_TRUE(IsSkippedLine(" \t\r"));
    EXPECT_TRUE(IsSkippedLine("  # a comment, 1, 2, 3"));
    EXPECT_FALSE(IsSkippedLine("P#1,1,2,3"));
}

std::vector<LineReader::Line> ReadAll(const std::string& text, std::vector<std::string>& texts) {
    std::istringstream in(text);
    LineReader reader(in);
    std::vector<LineReader::Line> lines;
    LineReader::Line line;
    while (reader.Next(line)) {
        texts.emplace_back(line.Text);
        lines.push_back(line);
    }
    return lines;
}

TEST(LineReaderTest, SplitsLfAndCrlfAndKeepsALastLineWithoutEnd) {
    std::vector<std::string> texts;
    const auto lines = ReadAll("a\r\nb\n\nc", texts);
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(lines[3].Number, 4U);
}

TEST(LineReaderTest, LoneCrEndsALineAndCrlfStaysOneLineEnd) {
    const struct {
        const char* Name;
        std::string Input;
        std::vector<std::string> Lines;
    } cases[] = {
        {"classic CR file", "a\rb\r", {"a", "b"}},
        {"CR file without a last end", "a\rb", {"a", "b"}},
        {"CRLF", "a\r\nb\r\n", {"a", "b"}},
        {"CR, then CRLF: two line ends", "a\r\r\nb", {"a", "", "b"}},
        {"LF, then CR: two line ends", "a\n\rb", {"a", "", "b"}},
        {"LF CR LF", "a\n\r\n", {"a", ""}},
        {"CR in the middle of a point line", "p,1,2,3\rq,4,5,6\n", {"p,1,2,3", "q,4,5,6"}},
        {"only a CR", "\r", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> texts;
        const auto lines = ReadAll(c.Input, texts);
        EXPECT_EQ(texts, c.Lines);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k].Number, k + 1);
        }
    }
}

TEST(LineReaderTest, CrAndCrlfAcrossBufferRefills) {
    // Short lines over several buffers; with three different first lines, every line-end byte, the LF of a
    // CRLF included, falls on the first byte of a refill for one of them.
    for (const std::string end : {"\r\n", "\r"}) {
        for (int pad = 0; pad < 3; ++pad) {
            SCOPED_TRACE(testing::Message() << "end of " << end.size() << " bytes, pad " << pad);
            std::string text = std::string(static_cast<std::size_t>(pad) + 1, 'x') + end;
            constexpr int Count = 200000;
            for (int k = 0; k < Count; ++k) {
                text += 'a';
                text += end;
            }
            std::vector<std::string> texts;
            const auto lines = ReadAll(text, texts);
            ASSERT_EQ(lines.size(), Count + 1U);
            EXPECT_EQ(texts[0], std::string(static_cast<std::size_t>(pad) + 1, 'x'));
            EXPECT_EQ(std::count(texts.begin(), texts.end(), "a"), Count);
            EXPECT_EQ(lines.back().Number, Count + 1U);
        }
    }
}

TEST(LineReaderTest, TellsWhichLinesHoldADoubleQuote) {
    // Quotes at the start, the end and the middle of lines, on lines of every length, over many refills,
    // and on the line after a too long one that held a quote itself.
    std::string text;
    std::vector<bool> want;
    for (int k = 0; k < 60000; ++k) {
        std::string line(static_cast<std::size_t>(k % 37), 'x');
        const bool quote = k % 5 == 0 || k % 7 == 0;
        if (quote) {
            line.insert(static_cast<std::size_t>(k) % (line.size() + 1), 1, '"');
        }
        text += line + (k % 3 == 0 ? "\r\n" : "\n");
        want.push_back(quote);
    }
    text += std::string(LineReader::MaxLineBytes + 10, '"') + "\nplain\n\"q\"";
    want.insert(want.end(), {false, false, true});
    std::vector<std::string> texts;
    const auto lines = ReadAll(text, texts);
    ASSERT_EQ(lines.size(), want.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        ASSERT_EQ(lines[k].Quote, want[k]) << "line " << k + 1 << ": " << texts[k];
        ASSERT_EQ(lines[k].Quote, texts[k].find('"') != std::string::npos) << "line " << k + 1;
    }
    EXPECT_TRUE(lines[lines.size() - 3].TooLong);
}

TEST(LineReaderTest, TooLongLineIsReportedAndReadingGoesOn) {
    const std::string huge(1024 * 1024, 'x'); // 1 MB, far beyond the limit
    std::vector<std::string> texts;
    const auto lines = ReadAll("first\n" + huge + "\nthird\n" + huge, texts);
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_FALSE(lines[0].TooLong);
    EXPECT_TRUE(lines[1].TooLong);
    EXPECT_EQ(texts[2], "third");
    EXPECT_EQ(lines[2].Number, 3U);
    EXPECT_TRUE(lines[3].TooLong);

    // Ended by a CR, and by a CRLF whose LF starts no line of its own.
    texts.clear();
    const auto crLines = ReadAll(huge + "\rsecond\r" + huge + "\r\nfourth", texts);
    ASSERT_EQ(crLines.size(), 4U);
    EXPECT_TRUE(crLines[0].TooLong);
    EXPECT_EQ(texts[1], "second");
    EXPECT_TRUE(crLines[2].TooLong);
    EXPECT_EQ(texts[3], "fourth");
    EXPECT_EQ(crLines[3].Number, 4U);
}

TEST(LineReaderTest, LineJustUnderTheLimitIsKeptAcrossBufferRefills) {
    std::string text;
    for (int k = 0; k < 40; ++k) {
        text += std::string(LineReader::MaxLineBytes - 1, static_cast<char>('a' + k % 26)) + "\n";
    }
    std::vector<std::string> texts;
    const auto lines = ReadAll(text, texts);
    ASSERT_EQ(lines.size(), 40U);
    for (int k = 0; k < 40; ++k) {
        EXPECT_FALSE(lines[static_cast<std::size_t>(k)].TooLong);
        EXPECT_EQ(texts[static_cast<std::size_t>(k)].size(), LineReader::MaxLineBytes - 1);
        EXPECT_EQ(texts[static_cast<std::size_t>(k)].front(), static_cast<char>('a' + k % 26));
    }
}

} // namespace
} // namespace hte::tools
