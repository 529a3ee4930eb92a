// Angles as surveyors type them: every accepted form against its value, every refusal against its reason.
#include "survey/AngleText.h"

#include <gtest/gtest.h>

using namespace hte::survey;

namespace hte::test {
namespace {

// 37°58'31.5" = 37 + 58/60 + 31.5/3600 degrees.
constexpr double Athens = 37.0 + 58.0 / 60.0 + 31.5 / 3600.0;
// The parser need not add the parts in the same order as the expressions here, so results may
// differ in their last bits. Near 180 neighbouring doubles lie about 2.8e-14 apart, which leaves
// room for some 35 such steps.
constexpr double Tolerance = 1e-12; // degrees, about 0.1 micrometre

// One text that must be read. Degrees carries the sign: south and west are negative, so "37 58
// 31.5 S" expects -Athens.
struct Accepted {
    const char* Text;
    Axis Which;
    bool DecimalComma;
    double Degrees;
};

// Many rows write the same angle in different notations, so a row that fails points at its
// notation. "W 0 0 1" expects -1/3600: the sign has to reach the sum of the parts, since a minus
// put on the zero degrees alone would be lost. "90 0 0", "-90" and "180" pin the limits themselves
// as accepted.
const Accepted AcceptedCases[] = {
    {"37°58'31.5\"", Axis::Latitude, false, Athens},
    {"37°58′31.5″", Axis::Latitude, false, Athens},
    {"37º 58’ 31.5”", Axis::Latitude, false, Athens},
    {"37°58'31.5''", Axis::Latitude, false, Athens},
    {"37 58 31.5", Axis::Latitude, false, Athens},
    {"37:58:31.5", Axis::Latitude, false, Athens},
    {"37d58m31.5s", Axis::Latitude, false, Athens},
    {" 37°58'31.5\"N ", Axis::Latitude, false, Athens},
    {"N 37 58 31.5", Axis::Latitude, false, Athens},
    {"37 58 31.5 S", Axis::Latitude, false, -Athens},
    {"-37:58:31.5", Axis::Latitude, false, -Athens},
    {"+37 58 31.5N", Axis::Latitude, false, Athens},
    {"37 58 31,5", Axis::Latitude, true, Athens},
    {"37.975416", Axis::Latitude, false, 37.975416},
    {"37,975416", Axis::Latitude, true, 37.975416},
    {"37°58.525'", Axis::Latitude, false, 37.0 + 58.525 / 60.0},
    {"37 58.525", Axis::Latitude, false, 37.0 + 58.525 / 60.0},
    {"23°43'12\"E", Axis::Longitude, false, 23.0 + 43.0 / 60.0 + 12.0 / 3600.0},
    {"W 0 0 1", Axis::Longitude, false, -1.0 / 3600.0},
    {"180", Axis::Longitude, false, 180.0},
    {"-90", Axis::Latitude, false, -90.0},
    {"90 0 0", Axis::Latitude, false, 90.0},
    {"0 59 59.999", Axis::Latitude, false, 59.0 / 60.0 + 59.999 / 3600.0},
};

TEST(AngleTextTest, ReadsTheFormsSurveyorsType) {
    for (const Accepted& c : AcceptedCases) {
        SCOPED_TRACE(c.Text);
        const AngleResult r = ParseAngle(c.Text, c.Which, c.DecimalComma);
        // A refused row ends the whole test here, so the rows after it are not run.
        ASSERT_TRUE(r.Ok()) << r.Reason;
        EXPECT_NEAR(r.Degrees, c.Degrees, Tolerance);
    }
}

// Text is a std::string because some rows join runs of digits at start-up; a pointer into such a
// temporary would dangle once the table is built.
struct Refused {
    std::string Text;
    Axis Which;
    bool DecimalComma;
    AngleError Error;
};

// "90 0 0.1" has every part within its own limit; it is the sum, 90 + 0.1/3600, that breaks the
// range. The largest double is about 1.8e308, so 309 nines, nearly 1e309, overflow. Such a part
// has its own error even where another limit would refuse it too: 309 nines as seconds give
// PartTooLarge, not SecondsTooLarge.
const Refused RefusedCases[] = {
    {"", Axis::Latitude, false, AngleError::Empty},
    {"  ", Axis::Latitude, false, AngleError::Empty},
    {"90.000001", Axis::Latitude, false, AngleError::OutOfRange},
    {"-91 0 0", Axis::Latitude, false, AngleError::OutOfRange},
    {"90 0 0.1", Axis::Latitude, false, AngleError::OutOfRange},
    {"180 0 1", Axis::Longitude, false, AngleError::OutOfRange},
    {"37 60 0", Axis::Latitude, false, AngleError::MinutesTooLarge},
    {"37°59.9999999'", Axis::Latitude, false, AngleError::None}, // below 60: accepted (checked below)
    {"37 58 60", Axis::Latitude, false, AngleError::SecondsTooLarge},
    {"37:58:60.0", Axis::Latitude, false, AngleError::SecondsTooLarge},
    {"-37 58 31.5 N", Axis::Latitude, false, AngleError::LetterAndMinus},
    {"N -37", Axis::Latitude, false, AngleError::LetterAndMinus},
    {"37 58 31.5 E", Axis::Latitude, false, AngleError::WrongAxisLetter},
    {"N23.5", Axis::Longitude, false, AngleError::WrongAxisLetter},
    {"37 58 31,5", Axis::Latitude, false, AngleError::NotAnAngle}, // a comma without a decimal comma
    {"37.5 30", Axis::Latitude, false, AngleError::NotAnAngle},    // decimals before the last part
    {"37 58 31 5", Axis::Latitude, false, AngleError::NotAnAngle}, // four parts
    {"37:58 31", Axis::Latitude, false, AngleError::NotAnAngle},   // colons mixed with blanks
    {"37'58°", Axis::Latitude, false, AngleError::NotAnAngle},     // signs out of order
    {"37:", Axis::Latitude, false, AngleError::NotAnAngle},
    {"37.", Axis::Latitude, false, AngleError::NotAnAngle},
    {"1e1", Axis::Latitude, false, AngleError::NotAnAngle},
    {"37°58'31.5\"x", Axis::Latitude, false, AngleError::NotAnAngle},
    {"N", Axis::Latitude, false, AngleError::NotAnAngle},
    {"N37S", Axis::Latitude, false, AngleError::NotAnAngle},
    {"--37", Axis::Latitude, false, AngleError::NotAnAngle},
    {"37 -58", Axis::Latitude, false, AngleError::NotAnAngle},
    {"37,5.5", Axis::Latitude, true, AngleError::NotAnAngle},
    // A part too large for a double, which the reader once took as 0.
    {"37°58'" + std::string(309, '9') + "\"", Axis::Latitude, false, AngleError::PartTooLarge},
    {std::string(309, '9'), Axis::Latitude, false, AngleError::PartTooLarge},
    {"23 " + std::string(400, '9') + ".5", Axis::Longitude, false, AngleError::PartTooLarge},
};

TEST(AngleTextTest, RefusesWithTheReasonAndNeverReadsZero) {
    for (const Refused& c : RefusedCases) {
        SCOPED_TRACE(c.Text);
        const AngleResult r = ParseAngle(c.Text, c.Which, c.DecimalComma);
        EXPECT_EQ(r.Error, c.Error) << r.Reason;
        // The row that expects None is accepted and needs no reason; a refusal without one would
        // leave the user with no explanation.
        if (c.Error != AngleError::None) {
            EXPECT_FALSE(r.Reason.empty());
        }
    }
}

// Only fragments of the messages are compared, so the wording around them may change. The calls
// leave out the decimal comma argument, which makes no difference as none of these texts holds a
// comma.
TEST(AngleTextTest, ReasonsNameTheTextAndTheRule) {
    const AngleResult minutes = ParseAngle("37 60 0", Axis::Latitude);
    EXPECT_NE(minutes.Reason.find("'37 60 0'"), std::string::npos) << minutes.Reason;
    EXPECT_NE(minutes.Reason.find("minutes must be below 60"), std::string::npos) << minutes.Reason;
    const AngleResult range = ParseAngle("91", Axis::Latitude);
    EXPECT_NE(range.Reason.find("latitude"), std::string::npos) << range.Reason;
    // 23 is a possible latitude, so the letter alone is wrong here.
    const AngleResult axis = ParseAngle("23 E", Axis::Latitude);
    EXPECT_NE(axis.Reason.find("E does not belong to a latitude"), std::string::npos) << axis.Reason;
    const AngleResult huge = ParseAngle("37°58'" + std::string(309, '9') + "\"", Axis::Latitude);
    EXPECT_NE(huge.Reason.find(": a part is too large to be read"), std::string::npos) << huge.Reason;
    // A part too small for a double is as good as 0, and reads so.
    const AngleResult tiny = ParseAngle("37°58'0." + std::string(400, '0') + "1\"", Axis::Latitude);
    // The seconds are 1e-401, below the smallest positive double of about 4.9e-324, so they become
    // 0 and 37°58' is left.
    ASSERT_TRUE(tiny.Ok()) << tiny.Reason;
    EXPECT_DOUBLE_EQ(tiny.Degrees, 37.0 + 58.0 / 60.0);
}

} // namespace
} // namespace hte::test
