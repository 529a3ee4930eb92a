// The batch input reader: lines, fields, ids, header, comments and strict numbers.
#include "survey/LineReader.h"

#include "survey/ColumnList.h"
#include "survey/FieldSplitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace hte::survey;

namespace hte::test {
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

// Lines taken whole (TakeLines) between lines read one at a time are the lines that Next alone gives, with
// their numbers (a CR right before an LF dropped), and a block taken holds no double quote and no CR but
// before an LF: over CR, CRLF and LF ends, quotes, a too long line, refills and a last line without an end,
// for blocks of every size.
TEST(LineReaderTest, LinesTakenWholeAreTheLinesNextGives) {
    std::string text;
    for (int k = 0; k < 30000; ++k) {
        text += 'p';
        text += std::to_string(k);
        text.append(static_cast<std::size_t>(k % 41), ' ');
        text += ",1,2,3";
        const bool crlf = (k >= 5000 && k < 9000) || k % 997 == 0;
        text += crlf ? "\r\n" : k % 1999 == 0 ? "\r" : k % 2999 == 0 ? "\r\r\n" : "\n";
        if (k % 1500 == 7) {
            text += "\"q\",4,5,6\n";
        }
        if (k == 12000) {
            text.append(LineReader::MaxLineBytes + 5, 'x');
            text += '\n';
        }
    }
    text += "last,7,8,9";
    std::vector<std::string> want;
    const auto wantLines = ReadAll(text, want);
    for (const std::size_t maxBytes :
         {std::size_t{1}, std::size_t{50}, std::size_t{4096}, std::size_t{256 * 1024}}) {
        SCOPED_TRACE(testing::Message() << "blocks of at most " << maxBytes << " bytes");
        std::istringstream in(text);
        LineReader reader(in);
        std::vector<std::string> got;
        std::vector<bool> tooLong;
        std::size_t taken = 0;
        LineReader::Line line;
        while (true) {
            std::string block;
            const std::uint64_t first = reader.LastNumber() + 1;
            if (const std::size_t lines = reader.TakeLines(block, maxBytes); lines > 0) {
                ASSERT_LE(block.size(), maxBytes);
                ASSERT_EQ(block.back(), '\n');
                ASSERT_EQ(block.find('"'), std::string::npos);
                ASSERT_EQ(reader.LastNumber(), first + lines - 1);
                for (std::size_t at = 0; at < block.size();) {
                    const std::size_t end = block.find('\n', at);
                    std::string one = block.substr(at, end - at);
                    if (!one.empty() && one.back() == '\r') {
                        one.pop_back();
                    }
                    ASSERT_EQ(one.find('\r'), std::string::npos) << "a CR is taken only before its LF";
                    tooLong.push_back(one.size() > LineReader::MaxLineBytes);
                    got.push_back(tooLong.back() ? std::string() : one);
                    at = end + 1;
                }
                ASSERT_EQ(got.size(), first + lines - 1);
                taken += lines;
                continue;
            }
            if (!reader.Next(line)) {
                break;
            }
            ASSERT_EQ(line.Number, got.size() + 1);
            got.emplace_back(line.Text);
            tooLong.push_back(line.TooLong);
        }
        ASSERT_EQ(got, want);
        for (std::size_t k = 0; k < wantLines.size(); ++k) {
            ASSERT_EQ(tooLong[k], wantLines[k].TooLong) << "line " << k + 1;
        }
        if (maxBytes > 100) {
            EXPECT_GT(taken, want.size() * 9 / 10) << "most lines are taken whole";
        }
    }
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
} // namespace hte::test
