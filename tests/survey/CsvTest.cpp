// CSV fields, safe text and the fixed-point numbers of the tools' output.
#include "survey/Csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace hte::survey;

namespace hte::test {
namespace {

TEST(CsvTest, QuotesOnlyFieldsThatNeedIt) {
    struct Case {
        const char* In;
        const char* Out;
    };
    // Inside a quoted field each quote is doubled: say "hi" becomes "say ""hi""".
    const Case cases[] = {
        {"P1", "P1"},
        {"a b;c", "a b;c"}, // RFC 4180 needs no quotes for blanks or semicolons
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"lf\nhere", "\"lf\nhere\""},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendCsvField(out, c.In);
        EXPECT_EQ(out, c.Out) << c.In;
    }
}

TEST(CsvTest, SafeTextReplacesNulAndInvalidUtf8) {
    using namespace std::string_literals;
    EXPECT_EQ(SafeText("Σημείο 1"), "Σημείο 1");
    // The literal is split because a b right after \xBD would be read as another hex digit. The s
    // suffix keeps the full length; a plain char pointer would end at the NUL.
    EXPECT_EQ(SafeText("a\0b"s), "a\xEF\xBF\xBD"
                                 "b");
    EXPECT_EQ(SafeText("\xFF"), "\xEF\xBF\xBD");
    EXPECT_EQ(SafeText("x\xC3"), "x\xEF\xBF\xBD");                               // cut sequence
    EXPECT_EQ(SafeText("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");                 // overlong '/'
    // One replacement for each rejected byte, not one for the sequence: three bytes give three.
    EXPECT_EQ(SafeText("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // surrogate
    EXPECT_TRUE(IsSafeText("Σημείο"));
    EXPECT_FALSE(IsSafeText("a\0b"s));
    // Whatever SafeText has to replace, its result must pass IsSafeText.
    EXPECT_TRUE(IsSafeText(SafeText("\xF5\x80 \0"s)));
}

TEST(CsvTest, MessageTextEscapesEveryControlCharacter) {
    using namespace std::string_literals;
    const struct {
        std::string In;
        std::string Out;
    } cases[] = {
        {"Σημείο 1, E 476543.21", "Σημείο 1, E 476543.21"}, // clean text stays as it is
        {"a\x1b[31mb", "a\\x1b[31mb"},                      // ESC
        {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},        // C0
        {"nul\0del\x7f"s, "nul\\x00del\\x7f"},              // NUL and DEL
        {"csi\xC2\x9B"
         "2J nbsp\xC2\xA0",
         "csi\\u009b2J nbsp\xC2\xA0"},  // C1 control U+009B; U+00A0 is text
        {"bad\xFF", "bad\xEF\xBF\xBD"}, // not UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageText(c.In), c.Out) << c.In;
    }
}

TEST(CsvTest, FixedRoundsHalfAwayAndDropsTheSignOfZero) {
    auto fixed = [](double v, int d) {
        std::string s;
        AppendFixed(s, v, d);
        return s;
    };
    EXPECT_EQ(fixed(0.4784, 3), "0.478");
    // 2.5 is exact in binary, so this is a true tie; it goes away from zero, where rounding half
    // to even would give 2.
    EXPECT_EQ(fixed(2.5, 0), "3");
    EXPECT_EQ(fixed(-2.5, 0), "-3");
    // Rounds to zero and loses its minus sign, while -0.0123 to four places keeps it.
    EXPECT_EQ(fixed(-0.0004, 3), "0.000");
    EXPECT_EQ(fixed(38.308097714, 9), "38.308097714");
    EXPECT_EQ(fixed(-0.0123, 4), "-0.0123");
    // NaN, and a value as large as 1e300, append nothing, so the field stays empty.
    EXPECT_EQ(fixed(std::nan(""), 3), "");
    EXPECT_EQ(fixed(1e300, 3), "");
}

TEST(CsvTest, DmsCarriesRoundedSecondsIntoMinutesAndDegrees) {
    auto dms = [](double v) {
        std::string s;
        AppendDms(s, v);
        return s;
    };
    EXPECT_EQ(dms(24.0), "24°00′00.00000″");
    EXPECT_EQ(dms(38.308097714), "38°18′29.15177″");
    // 59.999999 seconds to five places is 60.00000; that becomes a minute, the 60 minutes become a
    // degree, and 37 turns into 38.
    EXPECT_EQ(dms(37.0 + 59.0 / 60.0 + 59.999999 / 3600.0), "38°00′00.00000″");
    // The sign is kept although the whole degrees are 0.
    EXPECT_EQ(dms(-0.5), "-0°30′00.00000″");
}

} // namespace
} // namespace hte::test
