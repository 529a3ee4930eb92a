// The sheets for a course's learning platform, written by make beside the pages: the same questions as the
// sheets, one per student and field, in three import formats.
//   moodle.xml        Moodle XML: a category per student's sheet, a numerical question per field, the
//                     question text holding the given point, the answer the key's value, the tolerance half
//                     a unit of its last printed digit
//   quiz.gift         the same in GIFT, each answer {#value:tolerance}
//   eclass-aiken.txt  multiple choice in the Aiken format (Open eClass imports it; it has no numerical
//                     type), for the projected coordinates: the key's value and three wrong values that
//                     typical mistakes give (the TM07 false northing forgotten, the correction added with the
//                     wrong sign, E and N swapped, the correction left out)
#pragma once

#include "teaching/SheetPages.h"

#include <string>
#include <string_view>
#include <vector>

namespace hte::teaching {

// The key's value as a plain decimal ("0.1634" for ".1634", "-0.0760" for "-.0760").
std::string PlainDecimal(std::string_view keyValue);
// Half a unit of the last digit of a value with this many decimals: "0.5", "0.0005", "0.00005".
std::string HalfUnitText(int decimals);

std::string MoodleXml(const std::vector<Exercise>& exercises, const SheetInfo& info);
std::string Gift(const std::vector<Exercise>& exercises, const SheetInfo& info);
std::string Aiken(const std::vector<Exercise>& exercises, const SheetInfo& info);

} // namespace hte::teaching
