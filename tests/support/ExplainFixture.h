// What the tests of the worked steps share: the demo grid and the small grid written into a temporary
// folder, one point explained as htrs-egsa-explain explains it, and the table rows and numbers of a
// Markdown explanation. The library's tests (tests/explain) use it without the command line's angle reader;
// the program's (tests/apps) with it.
#pragma once

#include "explain/Explain.h"
#include "grid/DemoGrid.h"
#include "tests/support/GridFixture.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace hte::test {

// The lines of a Markdown text that are table rows, from the line that starts with `from` up to the next
// heading of the same level (or the end).
inline std::vector<std::string> TableRows(const std::string& text, const std::string& from) {
    std::vector<std::string> rows;
    bool inside = false;
    for (const std::string& line : Lines(text)) {
        if (line.rfind("## ", 0) == 0) {
            inside = line.rfind(from, 0) == 0;
            continue;
        }
        if (inside && !line.empty() && line[0] == '|') {
            rows.push_back(line);
        }
    }
    return rows;
}

// The numbers of a line, in order, with a decimal comma read as a point: what must agree between the two
// languages, of which the Greek writes its decimals with a comma.
inline std::vector<std::string> Numbers(const std::string& line) {
    static const std::regex number(R"(-?[0-9]+([.,][0-9]+)?)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator();
         ++it) {
        std::string n = it->str();
        std::replace(n.begin(), n.end(), ',', '.');
        found.push_back(n);
    }
    return found;
}

class ExplainTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<std::byte> bytes = grid::DemoGridFile();
        std::ofstream(demo_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        test::WriteGrid(small_, test::SmallGridHeader(), test::SmallGridCodes);
    }

    // Explains a point as htrs-egsa-explain does, with the reader of the latitude and longitude forms that
    // the fixture has (none: the library refuses those forms).
    explain::ExplainResult Explain(const std::string& grid, std::string_view form,
                                   std::array<std::string, 3> texts, explain::Lang lang = explain::Lang::En,
                                   explain::Format format = explain::Format::Md) const {
        explain::ExplainOptions options;
        options.Language = lang;
        options.Output = format;
        options.DocDir = "/usr/share/doc/htrs-egsa";
        options.ReadGeodetic = readGeodetic_;
        return explain::ExplainPoint(explain::GridFromFile(grid), form, texts, options);
    }

    explain::GeodeticReader readGeodetic_;
    TempDir dir_;
    std::string demo_ = dir_.File("demo.dne");
    std::string small_ = dir_.File("small.dne");
};

} // namespace hte::test
