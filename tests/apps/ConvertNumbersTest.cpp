// PointEngine::ConvertNumbers, the entry for callers that have numbers (the layer converter): for points of
// every input form, converted ones and refused ones alike, it gives exactly the status, the report and the
// values of each form's columns that ConvertLine gives for the line of the numbers' shortest texts.
#include "base/ShortestText.h"
#include "batch/Batch.h"
#include "batch/RunSummary.h"
#include "gis/LayerForms.h"
#include "tests/support/DemoGridSuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace hte::base;
using namespace hte::batch;
using namespace hte::engine;
using namespace hte::gis;

namespace hte::test {
namespace {

// The row's columns of each form, in the order ConvertNumbers gives them: latitude before longitude.
std::vector<std::string> ColumnsOf(InputForm form) {
    std::vector<std::string> names = TargetColumnNames(form);
    if (FormOf(form).Geodetic) {
        std::swap(names[0], names[1]);
    }
    return names;
}

std::vector<std::string> SplitAtCommas(const std::string& row) {
    std::vector<std::string> cells(1);
    for (const char c : row) {
        if (c == ',') {
            cells.emplace_back();
        } else if (c != '\n') {
            cells.back() += c;
        }
    }
    return cells;
}

struct Case {
    InputForm From;
    std::array<double, 3> Numbers;
};

using ConvertNumbersTest = test::DemoGridSuite;

// A line's report without the hint to a point number, E and N, which ConvertNumbers leaves out.
std::string WithoutHint(std::string report) {
    const std::string hint = "; " + std::string(batch::NumberedHint);
    const std::size_t at = report.find(hint);
    return at == std::string::npos ? report : report.erase(at, hint.size());
}

TEST_F(ConvertNumbersTest, GivesTheStatusReportAndValuesOfConvertLinesRowForEveryForm) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Converted points, points outside the grid or too far for a cell, zero inputs, inputs that give no
    // finite result, numbers that are no coordinates (non-finite, latitudes beyond 90 degrees), a point
    // that looks like a point number, E and N, and texts with an exponent.
    const std::vector<Case> cases{
        {InputForm::Xyz07, {4608079.439, 2022805.451, 3905505.534}},
        {InputForm::Xyz07, {5871106.985, 2492137.058, 0.0}},
        {InputForm::Xyz07, {0.0, 2022805.451, 3905505.534}},
        {InputForm::Xyz07, {4608079.439, nan, 3905505.534}},
        {InputForm::Tm07, {473660.772, 2205857.473, 100.0}},
        {InputForm::Tm07, {500000.0, 2000000.0, -0.0}},
        {InputForm::Tm07, {388719.349, -2000000.0, 1.0}},
        {InputForm::Tm07, {12.0, 345.0, 20000.0}},
        {InputForm::Tm07, {1e300, 2.0, 3.0}},
        {InputForm::Tm07, {1.5e-07, 2000000.0, 1.0}},
        {InputForm::Tm07, {0.0, 2000000.0, 5.0}},
        {InputForm::Tm07, {400000.0, 2100000.0, 1e308}},
        {InputForm::Tm07, {400000.0, inf, 1.0}},
        {InputForm::Tm87, {473511.178, 4205570.108, 71.688}},
        {InputForm::Tm87, {-0.0, 4205570.108, 71.688}},
        {InputForm::Tm87, {9e6, 4205570.108, 71.688}},
        {InputForm::Geo07, {38.0, 23.7, 100.0}},
        {InputForm::Geo07, {0.0, 23.0, 1.0}},
        {InputForm::Geo07, {95.0, 23.0, 1.0}},
        {InputForm::Geo07, {38.0, 1e300, 1.0}},
        {InputForm::Geo07, {37.123456789012, 22.5, -inf}},
        {InputForm::Geo87, {37.997404962, 23.69830644, 71.688}},
        {InputForm::Geo87, {41.5, 26.9, 0.0}},
        {InputForm::Geo87, {-38.0, 200.0, 5.0}},
    };
    std::set<PointStatus> seen;
    for (const InputForm from :
         {InputForm::Xyz07, InputForm::Tm07, InputForm::Tm87, InputForm::Geo07, InputForm::Geo87}) {
        BatchOptions options;
        options.GridPath = grid_;
        options.From = from;
        options.Geodetic = true; // the latitude and longitude columns
        options.Quiet = true;
        std::ostringstream err;
        std::vector<std::unique_ptr<PointEngine>> lines = CreateEngines(options, err);
        std::vector<std::unique_ptr<PointEngine>> numbers = CreateEngines(options, err);
        ASSERT_EQ(lines.size(), 1U) << err.str();
        ASSERT_EQ(numbers.size(), 1U) << err.str();
        const std::vector<std::string> names = OutputColumnNames(options);
        for (const Case& c : cases) {
            if (c.From != from) {
                continue;
            }
            std::string line;
            for (const double number : c.Numbers) {
                if (!line.empty()) {
                    line += ',';
                }
                line += ShortestText(number);
            }
            std::string row;
            std::string report;
            const PointStatus status = lines[0]->ConvertLine(1, line, false, row, report);
            seen.insert(status);
            const std::vector<std::string> cells = SplitAtCommas(row);
            ASSERT_EQ(cells.size(), names.size()) << row;
            for (const InputForm to :
                 {InputForm::Xyz07, InputForm::Tm07, InputForm::Tm87, InputForm::Geo07, InputForm::Geo87}) {
                SCOPED_TRACE(std::string(FormOf(from).Name) + " " + line + " to " +
                             std::string(FormOf(to).Name));
                std::array<std::string, 3> values;
                std::string reason = "left from before";
                EXPECT_EQ(numbers[0]->ConvertNumbers(c.Numbers, to, values, reason), status);
                EXPECT_EQ(reason.empty() ? std::string() : "line 1: " + reason + "\n", WithoutHint(report));
                const std::vector<std::string> columns = ColumnsOf(to);
                for (std::size_t k = 0; k < 3; ++k) {
                    const auto at = static_cast<std::size_t>(
                        std::find(names.begin(), names.end(), columns[k]) - names.begin());
                    ASSERT_LT(at, names.size()) << columns[k];
                    EXPECT_EQ(values[k], cells[at]) << columns[k];
                }
            }
        }
    }
    // Every status is among the cases.
    EXPECT_EQ(seen.size(), 5U);
}

} // namespace
} // namespace hte::test
