// The files of a sheet: sheet.html (a printed page for each student with the given point and a blank table
// of what to compute), key.html (for each student the answers and the worked steps of the explain library)
// and key.csv (student,field,value).
#pragma once

#include "explain/Document.h"
#include "explain/Explain.h"
#include "teaching/Exercises.h"
#include "teaching/LocatorMap.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace hte::teaching {

struct SheetInfo {
    Lang Language = Lang::El;
    std::string GridName; // the file name of the grid, without its folder
    bool DemoGrid = false;
    std::uint64_t Seed = 0;
    double WithinDegrees = DefaultWithinDegrees; // the band of make --within
    MapExtent Grid;                              // the grid's nodes, for the map of each point
};

using explain::EscapeHtml;

// The page style of the three kinds of page: A4, one student a page; and what the grades page adds.
extern const std::string_view PageStyle;
extern const std::string_view GradesStyle;

// Appends the parts in order.
inline void Cat(std::string& out, std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts) {
        out += part;
    }
}

std::string SheetHtml(const std::vector<Exercise>& exercises, const SheetInfo& info);

// The worked steps of an exercise from the explain library: the body of its HTML page from the form's
// heading on, with the links to the formulas' sections turned into plain text (the key is printed);
// preamble gets what comes before (the grid, the demo grid's warning, how to read the steps) without the
// page's title. Empty, with the reason in error, when the library writes nothing.
std::string WorkedSteps(const explain::GridSource& grid, const Exercise& exercise, Lang lang,
                        std::string& preamble, std::string& error);

// steps[k] is WorkedSteps of exercises[k]; preamble that of the first.
std::string KeyHtml(const std::vector<Exercise>& exercises, const std::vector<std::string>& steps,
                    std::string_view preamble, const SheetInfo& info);

// "student,field,value": for each student the row "from" with the form's name, then every field.
std::string KeyCsv(const std::vector<Exercise>& exercises);

} // namespace hte::teaching
