// Encodings of input text: UTF-8 checked, the Greek code pages converted, wide forms recognised.
#include "survey/Encoding.h"

#include <gtest/gtest.h>

#include <string>

using namespace hte::survey;

namespace hte::test {
namespace {

using namespace std::string_literals;

struct DecodeCase {
    const char* Name;
    Encoding From;
    std::string Bytes;
    std::string Utf8;
};

// "Σημείο Ά1" and the euro sign in each code page; the two pages differ in the place of Ά (cp1253 0xA2,
// ISO-8859-7 0xB6) and of the euro sign (0x80 and 0xA4).
const DecodeCase DecodeCases[] = {
    {"cp1253 id", Encoding::Cp1253,
     "\xD3\xE7\xEC\xE5\xDF\xEF \xA2"
     "1;476543,210",
     "Σημείο Ά1;476543,210"},
    {"cp1253 euro", Encoding::Cp1253, "\x80", "€"},
    {"iso-8859-7 id", Encoding::Iso8859_7,
     "\xD3\xE7\xEC\xE5\xDF\xEF \xB6"
     "1",
     "Σημείο Ά1"},
    {"iso-8859-7 euro", Encoding::Iso8859_7, "\xA4", "€"},
    {"ASCII is the same in every page", Encoding::Cp1253, "P1,476543.210", "P1,476543.210"},
    {"UTF-8 passes as it is", Encoding::Utf8, "Σημείο Ά1", "Σημείο Ά1"},
    {"empty", Encoding::Iso8859_7, "", ""},
};

TEST(EncodingTest, DecodesTheGreekCodePagesToUtf8) {
    for (const DecodeCase& c : DecodeCases) {
        SCOPED_TRACE(c.Name);
        std::string error;
        const auto decoder = Decoder::Create(c.From, error);
        // Create can fail and then leaves no decoder, so the test stops before the use below.
        ASSERT_TRUE(decoder) << error;
        std::string out;
        ASSERT_TRUE(decoder->Decode(c.Bytes, out, error)) << error;
        EXPECT_EQ(out, c.Utf8);
    }
}

TEST(EncodingTest, ADecoderIsReusedLineAfterLine) {
    std::string error;
    const auto decoder = Decoder::Create(Encoding::Cp1253, error);
    ASSERT_TRUE(decoder);
    std::string out;
    // Both 0xAA bytes become U+FFFD and the 0xD3 between them is still converted, but the error
    // names only the first bad byte; its column counts from 1.
    ASSERT_FALSE(decoder->Decode("a\xAA\xD3\xAA", out, error)); // 0xAA has no character in cp1253
    EXPECT_EQ(error, "byte 0xAA at column 2 is not a character of cp1253");
    EXPECT_EQ(out, "a\xEF\xBF\xBDΣ\xEF\xBF\xBD") << "the rest of the line is still read";
    // The earlier failure leaves nothing behind: the decoder works on, and out is replaced, not
    // extended.
    ASSERT_TRUE(decoder->Decode("\xC1\xE2", out, error)) << error;
    EXPECT_EQ(out, "Αβ");
}

TEST(EncodingTest, BytesThatAreNotUtf8AreReportedWithTheCodePageToTry) {
    std::string error;
    const auto decoder = Decoder::Create(Encoding::Utf8, error);
    ASSERT_TRUE(decoder);
    std::string out;
    // A cp1253 file read as UTF-8: the first Greek letter is the first bad byte.
    ASSERT_FALSE(decoder->Decode("P1;\xD3\xE7\xEC;1", out, error));
    EXPECT_EQ(error, "byte 0xD3 at column 4 is not UTF-8; try --encoding cp1253");
}

struct Utf8Case {
    const char* Name;
    std::string Bytes;
    // Offset from 0 of the byte that opens the bad sequence, not of the byte that breaks it;
    // nullopt if the text is valid. In the row cut at the end, Ω takes bytes 0 and 1, so the
    // answer is 2.
    std::optional<std::size_t> FirstBad;
};

// None of these rows holds a NUL, so FirstUnsafeByte and FirstInvalidUtf8 must agree on them and
// both tests can share the table.
const Utf8Case Utf8Cases[] = {
    {"ASCII", "P1,1,2,3", std::nullopt},
    {"two, three and four bytes", "Ω€𝄞", std::nullopt},
    {"lone continuation byte", "ab\x80", 2},
    {"overlong slash", "\xC0\xAF", 0},
    {"overlong three bytes", "x\xE0\x80\xAF", 1},
    {"surrogate", "\xED\xA0\x80", 0},
    {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
    {"cut at the end", "Ω\xE2\x82", 2},
    {"cp1253 letter", "\xE1", 0},
};

TEST(EncodingTest, FindsTheFirstByteThatIsNotUtf8OrNul) {
    for (const Utf8Case& c : Utf8Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FirstUnsafeByte(c.Bytes), c.FirstBad);
        // The prefix is 21 bytes long, so an expected offset of 2 becomes 23. It puts the bad byte
        // behind a long plain run, where code that skips ASCII in blocks could miscount.
        EXPECT_EQ(FirstUnsafeByte("a long ASCII prefix, " + c.Bytes),
                  c.FirstBad ? std::optional<std::size_t>(*c.FirstBad + 21) : std::nullopt);
    }
    using namespace std::string_literals;
    // A NUL is valid UTF-8 but counts as unsafe. Here it comes right after 16 plain bytes, in the
    // next line after 5.
    EXPECT_EQ(FirstUnsafeByte("0123456789abcdef\0"s), 16U);
    EXPECT_EQ(FirstUnsafeByte("01234\0"s), 5U);
    EXPECT_EQ(FirstUnsafeByte("a\x7F\x01 plain bytes below 0x80 and not 0"), std::nullopt);
}

TEST(EncodingTest, FindsTheFirstByteThatIsNotUtf8) {
    for (const Utf8Case& c : Utf8Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FirstInvalidUtf8(c.Bytes), c.FirstBad);
    }
}

// The mark of UTF-16LE, FF FE, also begins that of UTF-32LE, FF FE 00 00, so the shorter match
// must not win there. Without a mark the place of the NULs decides: P 00 31 00 is UTF-16LE, P 00
// 00 00 is UTF-32LE. Some literals are split so that a digit after \0 is not read as part of an
// octal escape.
TEST(EncodingTest, RecognisesWideFormsByMarkOrNulPattern) {
    const struct {
        const char* Name;
        std::string Head;
        WideForm Form;
    } cases[] = {
        {"UTF-16LE mark", "\xFF\xFEP\0"s, WideForm::Utf16Le},
        {"UTF-16BE mark", "\xFE\xFF\0P"s, WideForm::Utf16Be},
        {"UTF-32LE mark", "\xFF\xFE\0\0P\0\0\0"s, WideForm::Utf32Le},
        {"UTF-32BE mark", "\0\0\xFE\xFF"s, WideForm::Utf32Be},
        {"UTF-16LE without mark",
         "P\0"
         "1\0"s,
         WideForm::Utf16Le},
        {"UTF-16BE without mark",
         "\0P\0"
         "1"s,
         WideForm::Utf16Be},
        {"UTF-32LE without mark", "P\0\0\0"s, WideForm::Utf32Le},
        {"UTF-32BE without mark", "\0\0\0P"s, WideForm::Utf32Be},
        {"UTF-8 with its mark", "\xEF\xBB\xBFP1;1"s, WideForm::None},
        {"plain text", "P1,1"s, WideForm::None},
        {"too short to tell", "P"s, WideForm::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DetectWideForm(c.Head), c.Form);
    }
    EXPECT_EQ(WideFormProblem(WideForm::Utf16Le), "the input is UTF-16LE text, which is not read; save it as "
                                                  "UTF-8, or convert it with iconv -f UTF-16LE -t UTF-8");
    EXPECT_EQ(WideFormProblem(WideForm::None), "");
}

TEST(EncodingTest, StripsTheUtf8MarkOnlyAtTheFront) {
    std::string_view text = "\xEF\xBB\xBFP1;1";
    // The view itself is changed: its start moves past the three bytes of the mark. The second
    // call then finds no mark and returns false.
    EXPECT_TRUE(StripUtf8Bom(text));
    EXPECT_EQ(text, "P1;1");
    EXPECT_FALSE(StripUtf8Bom(text));
    std::string_view inside = "P1\xEF\xBB\xBF";
    EXPECT_FALSE(StripUtf8Bom(inside));
}

TEST(EncodingTest, OptionNames) {
    EXPECT_EQ(ParseEncoding("utf-8"), Encoding::Utf8);
    EXPECT_EQ(ParseEncoding("CP1253"), Encoding::Cp1253);
    EXPECT_EQ(ParseEncoding("windows-1253"), Encoding::Cp1253);
    EXPECT_EQ(ParseEncoding("iso-8859-7"), Encoding::Iso8859_7);
    EXPECT_EQ(ParseEncoding("latin1"), std::nullopt);
    EXPECT_EQ(ParseEncoding(""), std::nullopt);
    // What EncodingName gives must be accepted again by ParseEncoding, so a name shown to the user
    // can be typed back as an option.
    for (const Encoding e : {Encoding::Utf8, Encoding::Cp1253, Encoding::Iso8859_7}) {
        EXPECT_EQ(ParseEncoding(EncodingName(e)), e);
    }
}

} // namespace
} // namespace hte::test
