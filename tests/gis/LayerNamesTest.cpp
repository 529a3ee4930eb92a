// The names that layers get as files of a folder output, and DXF text read and written in its code page.
#include "gis/DxfFile.h"
#include "gis/LayerOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace hte::tools {
namespace {

TEST(FileLayerNames, EveryNameStaysInsideItsFolderAndNamesOneFile) {
    struct Case {
        const char* Why;
        std::vector<std::string> Names;
        std::vector<std::string> Files;
    };
    const std::string longGreek = [] {
        std::string text;
        for (int k = 0; k < 150; ++k) {
            text += "Σ"; // two bytes each: 300 bytes, cut at 200 on a character's edge
        }
        return text;
    }();
    const std::vector<Case> cases{
        {"a climb out of the folder", {"../../x"}, {"_._.._x"}},
        {"a separator of either kind", {"a/b", "c\\d"}, {"a_b", "c_d"}},
        {"names that differ in case only name one file on some systems",
         {"Roads", "roads"},
         {"Roads", "roads_2"}},
        {"control bytes", {std::string("a\tb\x7f", 4)}, {"a_b_"}},
        {"no name, or a name of dots", {"", ".", ".."}, {"layer", "layer_2", "layer_3"}},
        {"a hidden file's dot", {".x"}, {"_x"}},
        {"Greek stays as it is", {"Όρια"}, {"Όρια"}},
        {"a long name cut whole characters", {longGreek}, {longGreek.substr(0, 200)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        std::vector<std::pair<std::string, std::string>> renamed;
        EXPECT_EQ(FileLayerNames(c.Names, renamed), c.Files);
        std::size_t changed = 0;
        for (std::size_t k = 0; k < c.Names.size(); ++k) {
            changed += c.Names[k] != c.Files[k] ? 1 : 0;
        }
        EXPECT_EQ(renamed.size(), changed) << "every change is listed";
    }
}

TEST(DxfText, EscapesReadAsCharactersAndGreekWrittenInCodePage1253) {
    EXPECT_EQ(DecodeDxfUnicode("\\U+038C\\U+03c1\\U+03b9\\U+03b1 12"), "Όρια 12");
    EXPECT_EQ(DecodeDxfUnicode("\\U+zz and \\U+"), "\\U+zz and \\U+") << "not an escape: kept";

    const std::string path =
        std::filesystem::temp_directory_path() / ("hte-dxf-" + std::to_string(::getpid()));
    {
        std::ofstream file(path, std::ios::binary);
        file << "  9\n$DWGCODEPAGE\n  3\nANSI_1252\n  8\nΌρια\n  1\n\\U+03a3\\~1 ☺\n";
    }
    std::string codePage;
    ASSERT_EQ(WriteDxfCodePage(path, codePage), "");
    EXPECT_EQ(codePage, "ANSI_1253");
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // Ό is 0xBC in code page 1253, ρ 0xF1, ι 0xE9, α 0xE1, Σ 0xD3; the smiley has no byte there.
    EXPECT_EQ(text.str(), "  9\n$DWGCODEPAGE\n  3\nANSI_1253\n  8\n\xBC\xF1\xE9\xE1\n  1\n\xD3 1 \\U+263A\n");
    std::remove(path.c_str());
}

} // namespace
} // namespace hte::tools
