// The field splitter of the input dialects, into strings and into views, and the joining of a quoted field
// that spans lines.
#include "survey/FieldSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace hte::survey;

namespace hte::test {
namespace {

using Fields = std::vector<std::string>;

// One row of the table below. Expected serves two checks, the splitter that fills strings and the
// one that fills views, so a new row tests both paths.
struct SplitCase {
    const char* Name;
    const char* Line;
    Separator Sep;
    Fields Expected;
};

// The rows pin which separator wins and what a run of it means. A ';' outranks ',', which then
// stays inside the numbers. A run of tabs or blanks separates once, while ";;" gives three empty
// fields. In a tab line a lone blank splits "2205432.100 150.000" into two numbers, yet leaves
// "Point 7" and "OLIVE TREE" whole.
const SplitCase SplitCases[] = {
    {"Greek spreadsheet",
     "P1;476543,210;2205432,100;150,000",
     Separator::Semicolon,
     {"P1", "476543,210", "2205432,100", "150,000"}},
    {"the column-shift line", "476543,5;2205432;150", Separator::Semicolon, {"476543,5", "2205432", "150"}},
    {"semicolon with decimal points", "P2;1.5e3;-2;+7", Separator::Semicolon, {"P2", "1.5e3", "-2", "+7"}},
    {"quoted id with a semicolon in comma CSV", R"("a;b",1,2,3)", Separator::Comma, {"a;b", "1", "2", "3"}},
    {"quoted id with a comma in semicolon CSV",
     R"("a,b";1,5;2;3)",
     Separator::Semicolon,
     {"a,b", "1,5", "2", "3"}},
    {"code column",
     "P1,476543.210,2205432.100,150.000,TREE",
     Separator::Comma,
     {"P1", "476543.210", "2205432.100", "150.000", "TREE"}},
    {"projection tool output: tab then blank",
     "476543.210\t2205432.100 150.000",
     Separator::Tab,
     {"476543.210", "2205432.100", "150.000"}},
    {"blanks around tabs",
     "P1 \t 476543.210 \t\t 2205432.100\t \t150",
     Separator::Tab,
     {"P1", "476543.210", "2205432.100", "150"}},
    {"an id with a blank before a tab",
     "Point 7\t400000\t2100000\t0",
     Separator::Tab,
     {"Point 7", "400000", "2100000", "0"}},
    {"a code with a blank stays one field",
     "P1\t400000\t2100000\t0\tOLIVE TREE",
     Separator::Tab,
     {"P1", "400000", "2100000", "0", "OLIVE TREE"}},
    {"runs of blanks", "  P1   400000  2100000 10 ", Separator::Blank, {"P1", "400000", "2100000", "10"}},
    {"a quoted field between blanks holds its blanks",
     R"("P 1" 4 5 6)",
     Separator::Blank,
     {"P 1", "4", "5", "6"}},
    {"a quote inside a blank-separated field is an ordinary character",
     R"(G1 37°58'31.5" 23°43'12.2")",
     Separator::Blank,
     {"G1", "37°58'31.5\"", "23°43'12.2\""}},
    {"a quote that closes before other text is no quoting",
     R"("P"1 4 5)",
     Separator::Blank,
     {"\"P\"1", "4", "5"}},
    {"empty fields", ";;", Separator::Semicolon, {"", "", ""}},
};

TEST(FieldSplitterTest, SplitsEachDialect) {
    // One record serves every row, so a field, error or flag that SplitRecord fails to clear from
    // the row before shows up as a mismatch in the next.
    RecordFields r;
    for (const SplitCase& c : SplitCases) {
        SCOPED_TRACE(c.Name);
        SplitRecord(c.Line, r);
        EXPECT_TRUE(r.Error.empty()) << r.Error;
        EXPECT_FALSE(r.OpenQuote);
        EXPECT_EQ(r.Sep, c.Sep);
        EXPECT_EQ(r.Fields, c.Expected);
        // Only the default rules tie the decimal comma to ';'. With the decimal comma asked for in
        // SplitRules, tab and blank records have it too, as the next test shows.
        EXPECT_EQ(r.DecimalComma(), c.Sep == Separator::Semicolon);
        // The same fields as views, quoted ones from the record's own texts.
        RecordViews views;
        SplitRecord(c.Line, SplitRules{}, views);
        EXPECT_EQ(views.Sep, c.Sep);
        // The views are copied into strings first, so the comparison is by content and against the
        // same list as above.
        EXPECT_EQ(std::vector<std::string>(views.Fields.begin(), views.Fields.end()), c.Expected);
    }
}

// The file's delimiter, chosen once, decides every record that holds it; --input-decimal-comma makes ',' a
// decimal mark that never separates.
TEST(FieldSplitterTest, TheFilesDelimiterDecidesEveryRecordThatHoldsIt) {
    const struct {
        const char* Name;
        // The file's delimiter comes first, then whether ',' is a decimal mark. Empty braces leave
        // both at their defaults, so the record is judged by its own characters.
        SplitRules Rules;
        const char* Line;
        // The separator the record is really split at, which need not be the file's: "P1;1;2;3" in
        // a ',' file holds no ',' and so is split at ';'.
        Separator Sep;
        Fields Expected;
        // Written out for each row because it does not follow from Sep: the tab and blank rows
        // expect true here, which they would not under the default rules.
        bool DecimalComma;
    } cases[] = {
        {"a ';' in a code of a ',' file",
         {FileDelimiter::Comma, false},
         "101,476543.210,4205432.100,FENCE;GATE",
         Separator::Comma,
         {"101", "476543.210", "4205432.100", "FENCE;GATE"},
         false},
        {"the same record by itself",
         {},
         "101,476543.210,4205432.100,FENCE;GATE",
         Separator::Semicolon,
         {"101,476543.210,4205432.100,FENCE", "GATE"},
         true},
        {"a record without the file's delimiter is read by its own",
         {FileDelimiter::Comma, false},
         "P1;1;2;3",
         Separator::Semicolon,
         {"P1", "1", "2", "3"},
         true},
        {"a ',' in a ';' file is a decimal comma",
         {FileDelimiter::Semicolon, false},
         "P1;1,5;2;3,a,b",
         Separator::Semicolon,
         {"P1", "1,5", "2", "3,a,b"},
         true},
        {"tabs with decimal commas",
         {FileDelimiter::PerRecord, true},
         "Τ1\t476543,210\t4205432,100\t150,000",
         Separator::Tab,
         {"Τ1", "476543,210", "4205432,100", "150,000"},
         true},
        {"blanks with decimal commas",
         {FileDelimiter::PerRecord, true},
         "P1 1,5 2,5 3,5",
         Separator::Blank,
         {"P1", "1,5", "2,5", "3,5"},
         true},
        {"';' still separates with decimal commas",
         {FileDelimiter::PerRecord, true},
         "P1;1,5;2;3",
         Separator::Semicolon,
         {"P1", "1,5", "2", "3"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        RecordFields r;
        SplitRecord(c.Line, c.Rules, r);
        EXPECT_TRUE(r.Error.empty()) << r.Error;
        EXPECT_EQ(r.Sep, c.Sep);
        EXPECT_EQ(r.Fields, c.Expected);
        EXPECT_EQ(r.DecimalComma(), c.DecimalComma);
    }
}

// Two outcomes that callers must keep apart: text after a closing quote is an error, while a quote
// still open at the end of the line is no error, only a flag that more lines may follow. The error
// belongs to the ',' dialect here; among blanks the similar "P"1 is an ordinary field, as the
// first table has it.
TEST(FieldSplitterTest, QuotingFaultsAndOpenQuotes) {
    RecordFields r;
    SplitRecord(R"("abc"x,1,2,3)", r);
    EXPECT_EQ(r.Error, "text after a closing quote");
    // Each doubled quote stands for a quote character and closes nothing, so of the five quotes in
    // this line the first opens the field and none ends it. The call also has to clear the error
    // that the line before left in r.
    SplitRecord(R"(P1,"a ""long"" name)", r);
    EXPECT_TRUE(r.Error.empty());
    EXPECT_TRUE(r.OpenQuote);
}

// Lines that today's reader takes, with the fields it gives: the new splitter gives the same fields.
// The lines that the converter has always read, and the fields they have always had.
const struct {
    const char* Line;
    Fields Expected;
    // Whether the line is split at blanks. The other separators are not told apart in this table;
    // the fields alone have to match.
    bool Blank;
} TodaysLines[] = {
    {"400000.5,2100000,10", {"400000.5", "2100000", "10"}, false},
    {" P1 , 400000.5 , 2100000 , 10 ", {"P1", "400000.5", "2100000", "10"}, false},
    {"P2;1.5e3;-2;+7", {"P2", "1.5e3", "-2", "+7"}, false},
    {"Point 7\t400000\t\t2100000\t0", {"Point 7", "400000", "2100000", "0"}, false},
    {"400000   2100000 10", {"400000", "2100000", "10"}, true},
    {"trig  point 12 400000 2100000 10", {"trig", "point", "12", "400000", "2100000", "10"}, true},
    {R"("a,""b""",1,2,3)", {"a,\"b\"", "1", "2", "3"}, false},
    {R"( "q" ,1,2,3)", {"q", "1", "2", "3"}, false},
    {"P1,,2100000,10", {"P1", "", "2100000", "10"}, false},
    {"a,1,2,3,4", {"a", "1", "2", "3", "4"}, false},
    {"\t400000\t2100000\t10\t", {"400000", "2100000", "10"}, false},
};

// The table mixes rules that are easy to break together: blanks around a field or around its
// quotes are dropped, an empty field between commas is kept, and tabs at either end of a line make
// no empty fields.
TEST(FieldSplitterTest, GivesTodaysFieldsForTodaysLines) {
    for (const auto& c : TodaysLines) {
        SCOPED_TRACE(c.Line);
        RecordFields now;
        SplitRecord(c.Line, now);
        ASSERT_TRUE(now.Error.empty());
        EXPECT_EQ(now.Fields, c.Expected);
        EXPECT_EQ(now.Sep == Separator::Blank, c.Blank);
    }
}

// A line that the converter used to split at both ',' and ';' (id 476543, E 5, ...) is now split at ';'
// alone, with ',' a decimal comma: the fix of the silent column shift.
TEST(FieldSplitterTest, MixedSeparatorsAreNowSemicolonsWithDecimalCommas) {
    RecordFields now;
    SplitRecord("476543,5;2205432;150", now);
    // The parentheses around the list are needed: the preprocessor does not group by braces, so
    // the commas between the fields would otherwise split the macro's arguments.
    EXPECT_EQ(now.Fields, (Fields{"476543,5", "2205432", "150"}));
}

// A line without ',' or ';' that begins with a quote it never closes (once a point with the id '"P 1') is
// the first line of a quoted field: the first field of a spreadsheet record that spans lines.
TEST(FieldSplitterTest, ALeadingQuoteNeverClosedOpensTheRecord) {
    RecordFields now;
    SplitRecord("\"P 1 4 5 6", now);
    EXPECT_TRUE(now.OpenQuote);
    SplitRecord("\"P 1\" 4 5 6", now); // closed: one quoted field
    // The record is the one that was open a moment ago, so this also checks that the flag is reset
    // by the next split.
    EXPECT_FALSE(now.OpenQuote);
    EXPECT_EQ(now.Fields, (Fields{"P 1", "4", "5", "6"}));
}

TEST(FieldSplitterTest, NumbersReadTheDecimalCommaOnlyWhereTheRecordHasOne) {
    // With a decimal comma a point is still read as a decimal mark, but the two together, or a
    // second comma, make the field no number: "1.234,5" and "1,2,3" are refused rather than
    // guessed at. Without it any ',' refuses the field.
    const struct {
        const char* Field;
        bool DecimalComma;
        std::optional<double> Value;
    } cases[] = {
        {"476543,210", true, 476543.21},
        {"476543.210", true, 476543.21},
        {"-0,5", true, -0.5},
        {"1,5e3", true, 1500.0},
        {"476543,210", false, std::nullopt},
        {"1.234,5", true, std::nullopt},
        {"1,2,3", true, std::nullopt},
        {",5", true, 0.5},
        {"", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Field);
        // Optionals are compared, so one check covers both a refused field and a value. The values
        // must be equal exactly, with no tolerance: "476543,210" has to give the very double that
        // the literal 476543.21 gives.
        EXPECT_EQ(ReadFieldNumber(c.Field, c.DecimalComma), c.Value);
    }
    // The text is changed, not the value, so the last zero stays.
    EXPECT_EQ(WithDecimalPoint("476543,210"), "476543.210");
}

TEST(RecordAssemblerTest, AQuotedFieldSpanningLinesIsOneField) {
    RecordAssembler a;
    EXPECT_EQ(a.Add(R"(P1;"a note)", 4), RecordAssembler::State::NeedMore);
    EXPECT_EQ(a.Add("", 5), RecordAssembler::State::NeedMore); // a blank line inside the quotes
    EXPECT_EQ(a.Add(R"(of ""three"" lines";476543,210;2205432,100;150)", 6),
              RecordAssembler::State::Complete);
    EXPECT_EQ(a.Fields().Fields,
              (Fields{"P1", "a note\n\nof \"three\" lines", "476543,210", "2205432,100", "150"}));
    // The commas of the numbers stay inside their fields although they come two lines after the
    // ';' that decides the separator.
    EXPECT_EQ(a.Fields().Sep, Separator::Semicolon);
    EXPECT_EQ(a.FirstLine(), 4U);
    EXPECT_EQ(a.LastLine(), 6U);
    // The next record starts afresh.
    EXPECT_EQ(a.Add("P2;1;2;3", 7), RecordAssembler::State::Complete);
    EXPECT_EQ(a.FirstLine(), 7U);
    EXPECT_EQ(a.Fields().Fields.size(), 4U);
    // Nothing is open after a complete record, so the end of the input has nothing to refuse.
    EXPECT_EQ(a.FinishInput(), RecordAssembler::State::Complete);
}

TEST(RecordAssemblerTest, AnOpenQuoteIsRefusedWithItsLinesAndNeverGivesAHalfRecord) {
    RecordAssembler atEnd;
    atEnd.Add(R"(P1,"unclosed,476543.210)", 9);
    atEnd.Add("2205432.100,150", 10);
    EXPECT_EQ(atEnd.FinishInput(), RecordAssembler::State::Refused);
    EXPECT_EQ(atEnd.Error(), "the input ends inside a quoted field that begins on line 9");
    // A caller that overlooks the state finds no fields at all, not a point built from a part of
    // the record.
    EXPECT_TRUE(atEnd.Fields().Fields.empty());
    EXPECT_FALSE(atEnd.Open());
    EXPECT_EQ(atEnd.Following(), Fields{"2205432.100,150"}) << "the lines after the first, to be read again";

    // The argument is the cap in bytes. The joined text has 15 + 1 + 19 = 35 bytes after the
    // second line and 35 + 1 + 6 = 42 after the third, which is past 40.
    RecordAssembler capped(40);
    EXPECT_EQ(capped.Add(R"(P1,"a long note)", 1), RecordAssembler::State::NeedMore);
    EXPECT_EQ(capped.Add("that goes on and on", 2), RecordAssembler::State::NeedMore);
    EXPECT_EQ(capped.Add("and on", 3), RecordAssembler::State::Refused);
    EXPECT_EQ(capped.Error(),
              "a quoted field that begins on line 1 is not closed within 40 bytes or 100 lines");
    EXPECT_EQ(capped.FirstLine(), 1U);
    EXPECT_EQ(capped.LastLine(), 3U);
    // The line that broke the cap is among those handed back; only the first line, where the quote
    // opens, is given up. A caller that drops this list would lose good records behind one stray
    // quote.
    EXPECT_EQ(capped.Following(), (Fields{"that goes on and on", "and on"}));
    EXPECT_EQ(capped.Add("P2,1,2,3", 4), RecordAssembler::State::Complete);

    RecordAssembler manyLines;
    std::uint64_t number = 1;
    RecordAssembler::State state = manyLines.Add("P1,\"note", number);
    // Only the cap on lines ends this loop. The one-byte lines keep the text short, so that the
    // cap on bytes does not come first.
    while (state == RecordAssembler::State::NeedMore) {
        state = manyLines.Add("x", ++number);
    }
    EXPECT_EQ(state, RecordAssembler::State::Refused);
    EXPECT_EQ(number, RecordAssembler::MaxRecordLines + 1);
    EXPECT_EQ(manyLines.Following().size(), RecordAssembler::MaxRecordLines);

    // A quote that a later line closes with text after it: the lines after the first are read again.
    RecordAssembler stray;
    EXPECT_EQ(stray.Add(R"(P1,"stray,1,2,3)", 1), RecordAssembler::State::NeedMore);
    EXPECT_EQ(stray.Add("P2,1,2,3", 2), RecordAssembler::State::NeedMore);
    EXPECT_EQ(stray.Add(R"(P3,"x"y,1,2,3)", 3), RecordAssembler::State::Refused);
    EXPECT_EQ(stray.Error(),
              "a quoted field that begins on line 1 ends on line 3 with text after a closing quote");
    EXPECT_EQ(stray.Following(), (Fields{"P2,1,2,3", R"(P3,"x"y,1,2,3)"}));

    RecordAssembler cut;
    cut.Add(R"(P1,"note)", 1);
    // Abandon is for a line that cannot be added at all. Its number and the reason given go into
    // the message, and its text is never passed in, so there is nothing to read again.
    EXPECT_EQ(cut.Abandon(2, "is longer than 65536 bytes"), RecordAssembler::State::Refused);
    EXPECT_EQ(cut.Error(),
              "a quoted field that begins on line 1 runs into line 2, which is longer than 65536 bytes");
    EXPECT_TRUE(cut.Following().empty());
    // With no quoted field open the call refuses nothing, so it can be made for any such line
    // without asking first.
    EXPECT_EQ(cut.Abandon(3, "is longer than 65536 bytes"), RecordAssembler::State::Complete);
}

// Numbers as students type them and spreadsheets save them: what ReadFieldNumber is then given, or the
// thousands told apart.
TEST(FieldSplitterTest, TypedNumbersLoseATypographicMinusAndAUnit) {
    const struct {
        // Some literals are written in two parts because a hexadecimal escape takes in every
        // hexadecimal digit after it: "\x92" followed directly by "0,076" would be read as one
        // longer escape.
        const char* Field;
        bool DecimalComma;
        const char* Text;
        const char* Unit;
        // True when the number is grouped in threes, and the text is then left as typed. "12 34"
        // fails on its last group of two digits and "1234 567" on its first of four. Two different
        // marks, as in "432.378,106", show grouping, while the single point of "432.378" does not.
        bool Thousands;
    } cases[] = {
        {"1181,241", true, "1181,241", "", false},
        {"\xE2\x88\x92"
         "0,076",
         true, "-0,076", "", false},
        {"\xE2\x80\x92"
         "12.5",
         false, "-12.5", "", false},
        {"1181,241 m", true, "1181,241", "m", false},
        {"1181.241m", false, "1181.241", "m", false},
        {"1181,241\xC2\xA0\xCE\xBC", true, "1181,241", "\xCE\xBC", false},
        {"\xE2\x88\x92"
         "3,5 m",
         true, "-3,5", "m", false},
        {"m", true, "m", "", false},
        {"12 km", true, "12 km", "", false},
        {"3 879 253,684", true, "3 879 253,684", "", true},
        {"432.378,106", true, "432.378,106", "", true},
        {"3,879,253.684", true, "3,879,253.684", "", true},
        {"-1\xC2\xA0"
         "234",
         true,
         "-1\xC2\xA0"
         "234",
         "", true},
        {"432.378", true, "432.378", "", false}, // a number with a decimal point
        {"12 34", true, "12 34", "", false},
        {"1234 567", true, "1234 567", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Field);
        const TypedNumber t = ReadTypedNumber(c.Field, c.DecimalComma);
        EXPECT_EQ(t.Text, c.Text);
        EXPECT_EQ(t.Unit, c.Unit);
        EXPECT_EQ(t.ThousandsSeparators, c.Thousands);
        // The expected answer is worked out from the row: a text is a number unless it has
        // thousands separators or still holds an 'm' or a blank. So "12 km", whose unit is not
        // taken off, must stay unreadable.
        EXPECT_EQ(ReadFieldNumber(t.Text, c.DecimalComma).has_value(),
                  !c.Thousands && std::string(c.Text).find_first_of("m ") == std::string::npos);
    }
}

} // namespace
} // namespace hte::test
