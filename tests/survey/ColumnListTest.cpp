// Column lists and the default rule: which field is what, 2D points, and the errors of a bad list or record.
#include "survey/ColumnList.h"

#include "survey/FieldSplitter.h"

#include <gtest/gtest.h>

using namespace hte::survey;

namespace hte::test {
namespace {

// Each word gives one role in the order written, and a dash gives Skip to hold the place of a
// column that is passed over. The closing dots add no role and only set Extras: "lat,lon,h,..."
// gives three roles and true. "n,e" gives Second before First, so the role, not the position, says
// which coordinate a field is.
TEST(ColumnListTest, ParsesTheWordsOfAList) {
    const struct {
        const char* Text;
        std::vector<Role> Columns;
        bool Extras;
    } cases[] = {
        {"id,e,n,h", {Role::Id, Role::First, Role::Second, Role::Third}, false},
        {"id,-,e,n,h", {Role::Id, Role::Skip, Role::First, Role::Second, Role::Third}, false},
        {"id,e,n", {Role::Id, Role::First, Role::Second}, false},
        {"n,e", {Role::Second, Role::First}, false},
        {"lat,lon,h,...", {Role::First, Role::Second, Role::Third}, true},
        {"x, y, z", {Role::First, Role::Second, Role::Third}, false},
        {"-,-,e,n,id", {Role::Skip, Role::Skip, Role::First, Role::Second, Role::Id}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string error;
        const std::optional<ColumnList> list = ParseColumnList(c.Text, error);
        // Has to stop here on failure, since the next lines dereference the optional.
        ASSERT_TRUE(list) << error;
        EXPECT_EQ(list->Columns, c.Columns);
        EXPECT_EQ(list->Extras, c.Extras);
    }
}

TEST(ColumnListTest, RefusesABadListNamingTheWords) {
    const struct {
        const char* Text;
        const char* Part;
    } cases[] = {
        {"id,east,n", "unknown column 'east'"},
        {"id,e,,n", "an empty column name"},
        {"id,e,n,id", "names 'id' or its role twice"},
        {"x,e,n", "names 'e' or its role twice"}, // x and e are both the first coordinate
        {"id,e,h", "needs the first and second coordinate"},
        {"id,...,e,n", "'...' may only end the column list"},
        {"", "an empty column name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string error;
        EXPECT_FALSE(ParseColumnList(c.Text, error));
        EXPECT_NE(error.find(c.Part), std::string::npos) << error;
        // Each refusal must also carry the accepted words, so that the user can correct the list
        // from the message alone.
        EXPECT_NE(error.find(ColumnWords), std::string::npos) << error;
    }
}

// A record and the point that must be taken from it. Setting is the column list, or for the default rule
// "2D" (2D points allowed) or "3D only" (Cartesian input).
struct PointCase {
    const char* Name;
    const char* Setting;
    const char* Line;
    bool Ok;
    // Compared for failing rows too: a record with the wrong number of fields can still report its
    // id.
    const char* Id;
    // First, second and third coordinate, whatever their order in the line; the third is "" for a
    // 2D point.
    std::array<const char*, 3> Values;
    bool TwoD;
    const char* ErrorPart;
};

// The selected point against a table row: the same id, values and 2D flag, or the error that the row names.
void ExpectPoint(const PointFields& p, const PointCase& c) {
    // ASSERT returns from this helper only, so the caller's loop goes on with the next row.
    ASSERT_EQ(p.Ok, c.Ok) << p.Error;
    EXPECT_EQ(p.Id, c.Id);
    // Has to return before the loop below: failing rows leave their Values null, and comparing a
    // string with a null pointer is undefined.
    if (!c.Ok) {
        EXPECT_NE(p.Error.find(c.ErrorPart), std::string::npos) << p.Error;
        return;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(p.Values[k], c.Values[k]);
    }
    EXPECT_EQ(p.TwoD, c.TwoD);
}

// Runs the steps in the order they depend on each other: words to roles, line to fields, then
// fields to a point by role. It returns a value, so it cannot use ASSERT, which needs a void
// function.
PointFields Select(const char* listText, const char* line) {
    std::string error;
    const std::optional<ColumnList> list = ParseColumnList(listText, error);
    EXPECT_TRUE(list) << error;
    RecordFields record;
    SplitRecord(line, record);
    PointFields point;
    SelectColumns(*list, record, point);
    return point;
}

// The field count has to match the list exactly unless the list ends with dots: "id,-,e,n,h" names
// five columns, so a line of four fields fails. Under "id,n,e" the line P1;2205432,1;476543,2
// yields 476543,2 as the first value, and its comma stays, since selection picks texts and does
// not convert them.
TEST(ColumnListTest, TakesTheNamedFieldsAndCountsThem) {
    const PointCase cases[] = {
        {"code column skipped",
         "id,e,n,h,-",
         "P1,476543.210,2205432.100,150.000,TREE",
         true,
         "P1",
         {"476543.210", "2205432.100", "150.000"},
         false,
         ""},
        {"code column before",
         "id,-,e,n,h",
         "P1,TREE,476543.210,2205432.100,150.000",
         true,
         "P1",
         {"476543.210", "2205432.100", "150.000"},
         false,
         ""},
        {"northing first",
         "id,n,e",
         "P1;2205432,1;476543,2",
         true,
         "P1",
         {"476543,2", "2205432,1", ""},
         true,
         ""},
        {"2D without id",
         "e,n",
         "476543.210 2205432.100",
         true,
         "",
         {"476543.210", "2205432.100", ""},
         true,
         ""},
        {"extras with ...", "id,e,n,h,...", "P1,1,2,3,TREE,OAK", true, "P1", {"1", "2", "3"}, false, ""},
        {"too few columns",
         "id,-,e,n,h",
         "P1,476543.210,2205432.100,150.000",
         false,
         "P1",
         {},
         false,
         "found 4 fields; the column list names 5"},
        {"extras without ...", "id,e,n,h", "P1,1,2,3,TREE", false, "P1", {}, false, "end it with ..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const PointFields p = Select(c.Setting, c.Line);
        ExpectPoint(p, c);
    }
}

// The bad value is the second coordinate but the fourth field, because the skipped TREE counts.
// The error gives the number that the user would count in the line.
TEST(ColumnListTest, FieldNumbersPointAtTheInputColumns) {
    PointFields p = Select("id,-,e,n,h", "P1,TREE,476543.210,x,150");
    ASSERT_TRUE(p.Ok);
    std::array<double, 3> numbers{};
    // Selection passed although x is not a number; this is the step that reads the values. It
    // writes its error into p, so p cannot be const.
    EXPECT_FALSE(ReadPointNumbers(p, false, numbers));
    EXPECT_EQ(p.Error, "field 4 'x' is not a number");
}

// Reads with a decimal point; records with decimal commas get a predicate of their own in the
// tests further down.
bool IsNumber(std::string_view f) {
    return ReadFieldNumber(f, false).has_value();
}

// A first field that is not a number is the id, and two or three values must follow. A line that
// starts with 476543.210 has an empty id. The later fields are not tested in this way, so in "trig
// point 476543.210 2205432.100" the word point becomes the first value and selection still
// succeeds. Empty cells at the end are dropped after three values, but after two the first of them
// is refused as a missing height.
TEST(ColumnListTest, TheDefaultRuleTakesTwoOrThreeValuesAfterAnOptionalId) {
    const PointCase cases[] = {
        {"3D with id",
         "2D",
         "P1,476543.210,2205432.100,150.000",
         true,
         "P1",
         {"476543.210", "2205432.100", "150.000"},
         false,
         ""},
        {"3D without id",
         "2D",
         "476543.210 2205432.100 150",
         true,
         "",
         {"476543.210", "2205432.100", "150"},
         false,
         ""},
        {"2D with id",
         "2D",
         "P1,476543.210,2205432.100",
         true,
         "P1",
         {"476543.210", "2205432.100", ""},
         true,
         ""},
        {"2D without id",
         "2D",
         "476543.210\t2205432.100",
         true,
         "",
         {"476543.210", "2205432.100", ""},
         true,
         ""},
        {"the id is the first field alone: a word after it stands where a value does",
         "2D",
         "trig point 476543.210 2205432.100",
         true,
         "trig",
         {"point", "476543.210", "2205432.100"},
         false,
         ""},
        {"an id with blanks in quotes",
         "2D",
         "\"trig point\" 476543.210 2205432.100",
         true,
         "trig point",
         {"476543.210", "2205432.100", ""},
         true,
         ""},
        {"six fields are no point: the reason suggests --columns",
         "2D",
         "trig  point 12 400000 2100000 10",
         false,
         "trig",
         {},
         false,
         "found 6 fields; name the columns with --columns (for example --columns id,e,n,h,...)"},
        {"an empty cell after two values is a height left empty, not a 2D point",
         "2D",
         "T1;476543.210;4205432.100;;",
         false,
         "T1",
         {},
         false,
         "field 4 is empty where a height would stand; for 2D points name the columns with --columns (for "
         "example --columns id,e,n,...)"},
        {"empty cells that pad a spreadsheet row are not fields",
         "2D",
         "T1;476543.210;4205432.100;150.000;;",
         true,
         "T1",
         {"476543.210", "4205432.100", "150.000"},
         false,
         ""},
        {"Cartesian input has no 2D form",
         "3D only",
         "P1,4000000,2000000",
         false,
         "P1",
         {},
         false,
         "only two numbers after the id"},
        {"a code column needs --columns",
         "2D",
         "P1,476543.210,2205432.100,150.000,TREE",
         false,
         "P1",
         {},
         false,
         "found 5 fields; name the columns with --columns"},
        {"one field", "2D", "476543.210", false, "", {}, false, "expected two or three numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        RecordFields record;
        SplitRecord(c.Line, record);
        PointFields p;
        // The setting is compared as a string_view because == on two char pointers would compare
        // addresses. The kind decides whether two values suffice: P1 with two numbers is a 2D
        // point for Projected and an error for Cartesian.
        SelectDefault(record, IsNumber,
                      std::string_view(c.Setting) == "2D" ? InputKind::Projected : InputKind::Cartesian, p);
        ExpectPoint(p, c);
    }
}

TEST(ColumnListTest, A2DPointReadsHeightZeroAndDecimalCommasBecomePoints) {
    RecordFields record;
    SplitRecord("P1;476543,210;2205432,100", record);
    PointFields p;
    // The record has to be split first: the predicate asks it whether commas are decimal marks,
    // which they are here because semicolons separate the fields.
    SelectDefault(
        record, [&](std::string_view f) { return ReadFieldNumber(f, record.DecimalComma()).has_value(); },
        InputKind::Projected, p);
    ASSERT_TRUE(p.Ok) << p.Error;
    std::array<double, 3> numbers{};
    ASSERT_TRUE(ReadPointNumbers(p, record.DecimalComma(), numbers)) << p.Error;
    // Exact comparison works because the text 476543.210 and the literal 476543.21 round to the
    // same double.
    EXPECT_EQ(numbers, (std::array<double, 3>{476543.21, 2205432.1, 0.0}));
    // Reading also rewrites the texts: commas are now points, and the height that selection leaves
    // empty is "0".
    EXPECT_EQ(p.Values, (std::array<std::string, 3>{"476543.210", "2205432.100", "0"}));
}

TEST(ColumnListTest, AHeaderIsARecordWithoutAnyValue) {
    RecordFields record;
    SplitRecord("Κωδικός;Χ;Υ;Η", record);
    EXPECT_TRUE(IsHeaderRecord(record, IsNumber));
    // The same record is used again, so splitting must replace the header's fields. P1 is not a
    // number, but the numeric fields after it are enough to make this a data record.
    SplitRecord("P1;476543,210;2205432,100", record);
    EXPECT_FALSE(
        IsHeaderRecord(record, [](std::string_view f) { return ReadFieldNumber(f, true).has_value(); }));
}

} // namespace
} // namespace hte::test
