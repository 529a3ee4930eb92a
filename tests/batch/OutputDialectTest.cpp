// Output dialects: the choice of columns, quoting by the delimiter, the decimal comma, and a converter's rows
// written for a Greek spreadsheet and read back by our own input splitter.
#include "survey/OutputDialect.h"

#include "batch/Batch.h"
#include "survey/FieldSplitter.h"
#include "tests/support/GridFixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace hte::batch;
using namespace hte::survey;

namespace hte::test {
namespace {

const std::vector<std::string> Names{"id", "E07", "N07", "E87", "N87", "H87", "status"};

TEST(OutputDialectTest, SelectPicksAndOrdersTheColumns) {
    std::string error;
    EXPECT_EQ(ParseSelect("id,E87,N87,H87,status", Names, error), (std::vector<std::size_t>{0, 3, 4, 5, 6}));
    EXPECT_EQ(ParseSelect("N87,E87", Names, error), (std::vector<std::size_t>{4, 3}));
    EXPECT_EQ(ParseSelect("id,id", Names, error), (std::vector<std::size_t>{0, 0}));
}

TEST(OutputDialectTest, AnUnknownColumnIsAUsageErrorListingTheNames) {
    for (const char* bad : {"id,E78", "id,,E87", "", "e87"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(ParseSelect(bad, Names, error));
        EXPECT_NE(error.find("the columns are id, E07, N07, E87, N87, H87, status"), std::string::npos)
            << error;
    }
    std::string error;
    ParseSelect("id,E78", Names, error);
    EXPECT_NE(error.find("unknown column 'E78'"), std::string::npos) << error;
}

TEST(OutputDialectTest, DelimitersAndTheDialectsThatCannotBeWritten) {
    EXPECT_EQ(ParseDelimiter(";"), ';');
    EXPECT_EQ(ParseDelimiter(","), ',');
    EXPECT_EQ(ParseDelimiter("tab"), '\t');
    EXPECT_EQ(ParseDelimiter("|"), std::nullopt);
    EXPECT_EQ(ParseDelimiter(";;"), std::nullopt);
    EXPECT_FALSE(DialectProblem({',', true}).empty());
    EXPECT_TRUE(DialectProblem({';', true}).empty());
    EXPECT_TRUE(DialectProblem({'\t', true}).empty());
    EXPECT_TRUE(DialectProblem({',', false}).empty());
}

TEST(OutputDialectTest, TextIsQuotedForTheDelimiterInUse) {
    const struct {
        const char* Text;
        char Delimiter;
        const char* Written;
    } cases[] = {
        {"P1", ';', "P1"},
        {"a;b", ';', "\"a;b\""},
        {"a,b", ';', "a,b"},
        {"a,b", ',', "\"a,b\""},
        {"a;b", ',', "a;b"},
        {"say \"x\"", ';', "\"say \"\"x\"\"\""},
        {"two\nlines", ';', "\"two\nlines\""},
        {"a\tb", '\t', "\"a\tb\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string out;
        AppendTextField(out, c.Text, {c.Delimiter, false});
        EXPECT_EQ(out, c.Written);
    }
}

// OWASP's advice on CSV injection: a text cell that a spreadsheet would run as a formula is written with a
// leading apostrophe; numbers, negative ones included, and other text stay as they are.
TEST(OutputDialectTest, ASpreadsheetsTextCellNeverStartsAFormula) {
    const struct {
        const char* Text;
        const char* Written;
    } cases[] = {
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"=1+2;3", "\"'=1+2;3\""}, // the apostrophe inside the quotes, where the cell's text begins
        {"+30 210 0000000", "'+30 210 0000000"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\r=1", "\"'\r=1\""},
        {"-12.5", "-12.5"},
        {"-0,076", "-0,076"},
        {"+3e2", "+3e2"},
        {"-", "'-"},
        {"P-1", "P-1"},
        {"", ""},
        {"Παπαδόπουλος", "Παπαδόπουλος"},
    };
    OutputDialect spreadsheet;
    SetSpreadsheet(spreadsheet);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string out;
        AppendTextField(out, c.Text, spreadsheet);
        EXPECT_EQ(out, c.Written);
        // Without the guard (the default CSV) the text is written as it came.
        std::string plain;
        AppendTextField(plain, c.Text, {';', true});
        EXPECT_EQ(plain.find('\''), std::string(c.Text).find('\''));
    }
}

TEST(OutputDialectTest, NumbersTakeTheDecimalComma) {
    std::string out;
    AppendNumberField(out, "476543.210", {';', true});
    out += ';';
    AppendNumberField(out, "-0.033", {';', true});
    out += ';';
    AppendNumberField(out, "476543.210", {';', false});
    EXPECT_EQ(out, "476543,210;-0,033;476543.210");
}

// Rows of the converter as they are written today, written again with ';' and decimal commas, then read by
// our own input splitter: every text field and every number comes back.
TEST(OutputDialectTest, SpreadsheetRowsReadBackThroughOurReader) {
    test::TempDir dir;
    const std::string grid = dir.File("small.dne");
    test::WriteGrid(grid, test::SmallGridHeader(), test::SmallGridCodes);
    BatchOptions options;
    options.GridPath = grid;
    options.From = engine::InputForm::Tm07;
    std::istringstream in("\"Σ,1\",401000.123,2101000.456,100.5\nP 2,402500,2102500,-3\nbad,1\n");
    std::ostringstream out;
    std::ostringstream err;
    RunBatch(options, in, out, err);

    std::istringstream rows(out.str());
    std::string row;
    const OutputDialect greek{';', true};
    int read = 0;
    while (std::getline(rows, row)) {
        RecordFields plain;
        SplitRecord(row, plain);
        ASSERT_EQ(plain.Sep, Separator::Comma) << row;
        // Written again: the id and status as text, every other cell as a number.
        std::string written;
        for (std::size_t k = 0; k < plain.Fields.size(); ++k) {
            written += k == 0 ? "" : ";";
            const bool text = k == 0 || k + 1 == plain.Fields.size() || read == 0;
            if (text) {
                AppendTextField(written, plain.Fields[k], greek);
            } else {
                AppendNumberField(written, plain.Fields[k], greek);
            }
        }
        RecordFields back;
        SplitRecord(written, back);
        ASSERT_EQ(back.Sep, Separator::Semicolon) << written;
        ASSERT_EQ(back.Fields.size(), plain.Fields.size()) << written;
        for (std::size_t k = 0; k < plain.Fields.size(); ++k) {
            const std::optional<double> number = ReadFieldNumber(plain.Fields[k], false);
            if (read > 0 && k > 0 && k + 1 < plain.Fields.size() && number) {
                EXPECT_EQ(ReadFieldNumber(back.Fields[k], back.DecimalComma()), number) << written;
            } else {
                EXPECT_EQ(back.Fields[k], plain.Fields[k]) << written;
            }
        }
        ++read;
    }
    EXPECT_EQ(read, 4); // the header and three rows
}

} // namespace
} // namespace hte::test
