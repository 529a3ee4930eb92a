// Survey files as users have them, read through the input pieces the way the converter reads a file (lines,
// byte-order mark, encoding, records over lines, header, columns), each compared with the plain form of the
// same point: the same texts for the window's command and the same window afterwards.
#include "survey/ColumnList.h"
#include "survey/Encoding.h"
#include "survey/FieldSplitter.h"
#include "survey/InputPoint.h"

#include "grid/DemoGrid.h"
#include "survey/LineReader.h"
#include "tests/support/DemoGridSuite.h"
#include "tests/support/GridFixture.h"
#include "window/Application.h"
#include "window/MemoryWindow.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace hte::base;
using namespace hte::engine;
using namespace hte::grid;
using namespace hte::survey;
using namespace hte::window;

namespace hte::test {
namespace {

// Runs small survey inputs, held as byte strings, through line reading, decoding, record assembly,
// header detection and point reading, and checks what comes out. ReadAll is the shared loop: one
// RecordAssembler lives through the whole input, and points, reports and the header's line gather
// in a ReadResult. The tests compare points with those read from a simpler spelling of the same
// coordinates. Window then types a point's three texts into a new in-memory window, runs the
// matching conversion and returns the resulting fields, so two spellings count as equal when both
// the texts and the converted results agree.
struct ReadResult {
    std::vector<InputPoint> Points;
    std::vector<std::string> Reports; // "line N: reason"
    // Stays 0 when no record was taken as a header, since lines are numbered from 1.
    std::uint64_t HeaderLine = 0;
};

// The reading loop over a whole input.
ReadResult ReadAll(const std::string& bytes, Encoding encoding, const char* columns, InputKind kind) {
    ReadResult result;
    std::string error;
    std::optional<ColumnList> list;
    // A null column text leaves the list empty, and ReadInputPoint then gets a null pointer
    // instead of a list.
    if (columns != nullptr) {
        list = ParseColumnList(columns, error);
        EXPECT_TRUE(list) << error;
    }
    const auto decoder = Decoder::Create(encoding, error);
    EXPECT_TRUE(decoder) << error;
    std::istringstream in(bytes);
    LineReader reader(in);
    // Declared outside the loop because a record may stay open from one line to the next.
    RecordAssembler records;
    bool seenRecord = false;
    LineReader::Line line;
    std::string text;
    auto report = [&](std::uint64_t number, const std::string& why) {
        result.Reports.push_back("line " + std::to_string(number) + ": " + why);
    };
    while (reader.Next(line)) {
        std::string_view raw = line.Text;
        // The mark goes before decoding: in a cp1253 file its three bytes would otherwise decode
        // as characters at the front of the id. The call shortens the view and leaves the line's
        // bytes alone.
        if (line.Number == 1) {
            StripUtf8Bom(raw);
        }
        // An undecodable line is reported and dropped without reaching the assembler, so a record
        // open at that moment stays open.
        if (!decoder->Decode(raw, text, error)) {
            report(line.Number, error);
            continue;
        }
        // The skip test applies between records. Inside an open quoted field such a line is part
        // of the field's text and must be added.
        if (!records.Open() && IsSkippedLine(text)) {
            continue;
        }
        // For the quoted id of the table, the line with "P answers NeedMore and the line with 1"
        // completes the record, whose id is then P, a newline and 1.
        const RecordAssembler::State state = records.Add(text, line.Number);
        if (state == RecordAssembler::State::NeedMore) {
            continue;
        }
        if (state == RecordAssembler::State::Refused) {
            // FirstLine, not line.Number: a record over several lines is reported where it begins.
            report(records.FirstLine(), records.Error());
            continue;
        }
        const RecordFields& fields = records.Fields();
        // The first completed record alone can be a header. The flag is set before the test, so a
        // later record of words is read as a point and reported if it fails.
        if (!seenRecord) {
            seenRecord = true;
            // What counts as a value depends on the kind and on the record's own decimal mark:
            // 476543,210 is a number where the comma is the decimal mark.
            if (IsHeaderRecord(
                    fields, [&](std::string_view f) { return IsValueOf(kind, f, fields.DecimalComma()); })) {
                result.HeaderLine = records.FirstLine();
                continue;
            }
        }
        InputPoint point;
        ReadInputPoint(records.Text(), fields, list ? &*list : nullptr, kind, point);
        // A failed point is reported and still stored, so Points has an entry for each completed
        // record except the header.
        if (!point.Ok) {
            report(records.FirstLine(), point.Error);
        }
        result.Points.push_back(point);
    }
    // A quote still open at the end has no further line to complete or refuse it, so the assembler
    // must be told that the input is over.
    if (records.FinishInput() == RecordAssembler::State::Refused) {
        report(records.FirstLine(), records.Error());
    }
    return result;
}

class SurveyFilesTest : public test::DemoGridSuite {
protected:
    // Every field of the window after the command of the kind on the three texts.
    static std::vector<std::string> Window(InputKind kind, const std::array<std::string, 3>& texts,
                                           bool tm87) {
        // A new window and application for each call, so no field keeps a value from an earlier
        // conversion.
        MemoryWindow window(grid_);
        Application app(window, AppOptions{".", OpenInMemoryReader});
        app.StartUp();
        app.LoadGrid();
        EXPECT_TRUE(app.GridLoaded());
        const bool xyz = kind == InputKind::Cartesian || kind == InputKind::Geodetic07;
        // The tm87 flag matters for Projected alone; Geodetic87 goes to the TM87 command whatever
        // its value, and the two xyz kinds ignore it.
        const bool fromTm87 = kind == InputKind::Geodetic87 || (kind == InputKind::Projected && tm87);
        // The order must match the texts, since texts[k] goes into ids[k]. The third xyz field has
        // index 4, not 2.
        const std::array<FieldId, 3> ids = xyz        ? std::array{Text2(0), Text2(1), Text2(4)}
                                           : fromTm87 ? std::array{Text4(2), Text4(3), Text4(4)}
                                                      : std::array{Text2(5), Text2(6), Text2(7)};
        for (std::size_t k = 0; k < 3; ++k) {
            window.SetFieldText(ids[k], texts[k]);
        }
        // Chosen by the same two flags as the fields, so the command matches the fields just
        // filled.
        const CommandOutcome outcome =
            xyz ? app.ConvertFromHtrs07Xyz() : (fromTm87 ? app.ConvertFromTm87() : app.ConvertFromTm07());
        // Without this check two refused commands could leave equal windows and pass for equal
        // conversions.
        EXPECT_EQ(outcome, CommandOutcome::Done);
        std::vector<std::string> fields;
        for (const FieldGroup group :
             {FieldGroup::Text1, FieldGroup::Text2, FieldGroup::Text3, FieldGroup::Text4}) {
            for (int index = 0; index < FieldCount(group); ++index) {
                fields.emplace_back(window.Field({group, index}));
            }
        }
        return fields;
    }
};

struct FileCase {
    const char* Name;
    std::string Bytes;
    Encoding From;
    // Null when the case is read without a column list.
    const char* Columns;
    InputKind Kind;
    const char* Id;
    const char* Plain; // the same point in the plain form, read without options
    // True when the input has no height; Plain then spells the height out as 0.
    bool TwoD;
};

// The byte 1 after \xD3 is written \x31 because a hex escape takes in every hex digit that
// follows: \xD31 would be a single escape. In 476543,5;2205432;150 the semicolons separate, so the
// comma is a decimal mark and three values result, the first 476543.5. In a column list "-" passes
// over a column, as with TREE under id,-,e,n.
const FileCase FileCases[] = {
    {"Greek spreadsheet: BOM, CRLF, header, Greek id, decimal commas",
     "\xEF\xBB\xBF"
     "Κωδικός;Χ;Υ;Η\r\nΣ1;476543,210;2205432,100;150,000\r\n",
     Encoding::Utf8, nullptr, InputKind::Projected, "Σ1", "476543.210,2205432.100,150.000", false},
    {"Greek spreadsheet in cp1253 with a BOM", "\xEF\xBB\xBF\xD3\x31;476543,210;2205432,100;150,000\r\n",
     Encoding::Cp1253, nullptr, InputKind::Projected, "Σ1", "476543.210,2205432.100,150.000", false},
    {"Greek spreadsheet in ISO-8859-7", "\xD3\x31;476543,210;2205432,100;150\n", Encoding::Iso8859_7, nullptr,
     InputKind::Projected, "Σ1", "476543.210,2205432.100,150", false},
    {"the column-shift line", "476543,5;2205432;150\n", Encoding::Utf8, nullptr, InputKind::Projected, "",
     "476543.5,2205432,150", false},
    {"2D with id", "P1,476543.210,2205432.100\n", Encoding::Utf8, nullptr, InputKind::Projected, "P1",
     "476543.210,2205432.100,0", true},
    {"2D without id", "476543.210 2205432.100\n", Encoding::Utf8, nullptr, InputKind::Projected, "",
     "476543.210,2205432.100,0", true},
    {"2D with a code column", "P1,TREE,476543.210,2205432.100\n", Encoding::Utf8, "id,-,e,n",
     InputKind::Projected, "P1", "476543.210,2205432.100,0", true},
    {"code column skipped", "P1,476543.210,2205432.100,150.000,TREE\n", Encoding::Utf8, "id,e,n,h,-",
     InputKind::Projected, "P1", "476543.210,2205432.100,150.000", false},
    {"projection tool output: tab, then blank", "476543.210\t2205432.100 150.000\n", Encoding::Utf8, nullptr,
     InputKind::Projected, "", "476543.210,2205432.100,150.000", false},
    {"a quoted id over two lines", "\"P\n1\";476543,210;2205432,100;150\n", Encoding::Utf8, nullptr,
     InputKind::Projected, "P\n1", "476543.210,2205432.100,150", false},
    {"Cartesian with a decimal comma", "P1;4658934,146;2070977,490;3819385,117\n", Encoding::Utf8, nullptr,
     InputKind::Cartesian, "P1", "4658934.146,2070977.490,3819385.117", false},
};

TEST_F(SurveyFilesTest, EachDialectGivesThePointOfItsPlainForm) {
    for (const FileCase& c : FileCases) {
        SCOPED_TRACE(c.Name);
        const ReadResult got = ReadAll(c.Bytes, c.From, c.Columns, c.Kind);
        ASSERT_EQ(got.Points.size(), 1U);
        // The streamed front() is evaluated only on failure, when the list has an element.
        EXPECT_TRUE(got.Reports.empty()) << got.Reports.front();
        const InputPoint& point = got.Points.front();
        ASSERT_TRUE(point.Ok) << point.Error;
        EXPECT_EQ(point.Id, c.Id);
        // Checked against the case and not against the plain point, whose height is a typed 0.
        EXPECT_EQ(point.TwoD, c.TwoD);

        const ReadResult plain = ReadAll(c.Plain, Encoding::Utf8, nullptr, c.Kind);
        ASSERT_EQ(plain.Points.size(), 1U);
        ASSERT_TRUE(plain.Points.front().Ok);
        // Texts are compared as strings, so trailing zeros count: 476543,210 must become
        // 476543.210, not 476543.21.
        EXPECT_EQ(point.Texts, plain.Points.front().Texts);
        EXPECT_EQ(Window(c.Kind, point.Texts, false), Window(c.Kind, plain.Points.front().Texts, false));
    }
}

TEST_F(SurveyFilesTest, AGnssFileInDmsGivesTheWindowOfTheSameDecimalDegrees) {
    // Four spellings of one position: 38 + 2/60 + 51.123/3600 = 38.0475341667 and 23 + 48/60 +
    // 6.456/3600 = 23.8017933333, the degrees of the decimal line below.
    const char* const gnss = "name,lat,lon,h\n"
                             "G1,38°02'51.123\"N,23°48'06.456\"E,152.318\n"
                             "G2,N 38 02 51.123,E 23 48 06.456,152.318\n"
                             "G3,38:02:51.123,23:48:06.456,152.318\n"
                             "G4,38d02m51.123s,23d48m06.456s,152.318\n";
    const char* const decimal = "G0,38.047534166666667,23.801793333333333,152.318\n";
    for (const InputKind kind : {InputKind::Geodetic07, InputKind::Geodetic87}) {
        const ReadResult got = ReadAll(gnss, Encoding::Utf8, nullptr, kind);
        EXPECT_EQ(got.HeaderLine, 1U);
        ASSERT_EQ(got.Points.size(), 4U);
        const ReadResult plain = ReadAll(decimal, Encoding::Utf8, nullptr, kind);
        ASSERT_TRUE(plain.Points.front().Ok) << plain.Points.front().Error;
        const std::vector<std::string> expected = Window(kind, plain.Points.front().Texts, true);
        for (const InputPoint& p : got.Points) {
            SCOPED_TRACE(p.Id);
            ASSERT_TRUE(p.Ok) << p.Error;
            EXPECT_EQ(p.Texts, plain.Points.front().Texts);
            EXPECT_EQ(Window(kind, p.Texts, true), expected);
        }
        // Angles keeps the angle as typed, while Texts holds the form handed to the window. Index
        // 1 is G2, because the header gave no point.
        EXPECT_EQ(got.Points[1].Angles[0], "N 38 02 51.123");
    }
    // The EGSA-87 height reaches the TM87 command as typed, with a decimal point; 2D gives 0.
    const ReadResult typed =
        ReadAll("G1;38,5;23,5;150,000\nG2;38,5;23,5\n", Encoding::Utf8, nullptr, InputKind::Geodetic87);
    ASSERT_EQ(typed.Points.size(), 2U);
    EXPECT_EQ(typed.Points[0].Texts[2], "150.000");
    EXPECT_EQ(typed.Points[1].Texts[2], "0");
    EXPECT_TRUE(typed.Points[1].TwoD);
}

TEST_F(SurveyFilesTest, BadRecordsAreReportedByLineAndNoneIsLost) {
    const std::string bytes = "P1,476543.210,2205432.100,150\n"
                              "P2;476543,2.1;2205432;150\n"         // a number with two decimal marks
                              "G1,38 60 00,23 48 00,10\n"           // 60 minutes (read as geo87 below)
                              "P3,\"open;476543.210,2205432.100\n"; // the input ends inside the quotes
    const ReadResult tm = ReadAll(bytes, Encoding::Utf8, nullptr, InputKind::Projected);
    // Four lines give three points: the last record never completes, so it appears in the reports
    // alone.
    ASSERT_EQ(tm.Points.size(), 3U);
    EXPECT_TRUE(tm.Points[0].Ok);
    EXPECT_EQ(tm.Points[1].Error, "field 2 '476543,2.1' is not a number");
    ASSERT_EQ(tm.Reports.size(), 3U);
    // This report comes from FinishInput after the loop; the two before it belong to the failed
    // points P2 and G1.
    EXPECT_EQ(tm.Reports[2], "line 4: the input ends inside a quoted field that begins on line 4");

    const ReadResult geo =
        ReadAll("G1,38 60 00,23 48 00,10\nG2,-38 N,23,1\n", Encoding::Utf8, nullptr, InputKind::Geodetic87);
    ASSERT_EQ(geo.Reports.size(), 2U);
    EXPECT_EQ(geo.Reports[0], "line 1: field 2: '38 60 00': minutes must be below 60");
    EXPECT_NE(geo.Reports[1].find("a minus sign and a hemisphere letter"), std::string::npos)
        << geo.Reports[1];

    // 0xD3 opens a two-byte UTF-8 sequence, but 0x31 cannot continue one. The same bytes read well
    // as cp1253 in the table above.
    const ReadResult notUtf8 =
        ReadAll("\xD3\x31;476543,210;2205432,100;150\n", Encoding::Utf8, nullptr, InputKind::Projected);
    ASSERT_EQ(notUtf8.Reports.size(), 1U);
    EXPECT_EQ(notUtf8.Reports[0], "line 1: byte 0xD3 at column 1 is not UTF-8; try --encoding cp1253");
}

} // namespace
} // namespace hte::test
