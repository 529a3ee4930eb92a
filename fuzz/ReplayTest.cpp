// Replays every seed and every kept regression input of each fuzz target through the same target code, so an
// input that once broke a property keeps being checked by the ordinary test suite (and under the sanitizers).
#include "fuzz/FuzzSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace hte::fuzz {

// ADD_FAILURE does not stop the test, so after a broken property the target runs on and later
// files are still replayed. Code after a Check therefore executes here even when the check failed.
void Check(bool ok, std::string_view what, std::string_view detail) {
    if (!ok) {
        ADD_FAILURE() << "broken property: " << what << " [" << detail << "]";
    }
}

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* Name;
    int (*One)(const std::uint8_t*, std::size_t);
};

// A missing folder gives an empty list, which lets a target have no regressions yet. Names
// starting with a dot are skipped.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().filename().string().front() != '.') {
                files.push_back(entry.path());
            }
        }
    }
    // Directory order is unspecified; sorting keeps the replay order the same between runs.
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzReplay : public testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, SeedsAndRegressionsHoldEveryProperty) {
    const fs::path root = HTE_FUZZ_DIR;
    const auto seeds = FilesIn(root / "corpus" / GetParam().Name);
    // Without this, a wrong path or an empty folder would pass with nothing replayed.
    ASSERT_FALSE(seeds.empty()) << "no seed corpus for " << GetParam().Name;
    auto files = seeds;
    const auto regressions = FilesIn(root / "regressions" / GetParam().Name);
    files.insert(files.end(), regressions.begin(), regressions.end());
    for (const auto& file : files) {
        // Adds the file name to failures raised below, since Check knows only the property and its
        // detail.
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        GetParam().One(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

// Each name serves as the folder under corpus and regressions and as the test's suffix, so it must
// be unique and keep to letters, digits and underscores.
std::vector<Target> Targets() {
    return {{"number_text", &NumberTextOne},
            {"grid_conversion", &GridConversionOne},
            {"batch_lines", &BatchLinesOne}};
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(Targets()),
                         [](const testing::TestParamInfo<Target>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
} // namespace hte::fuzz
