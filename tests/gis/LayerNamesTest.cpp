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

using namespace hte::cli;
using namespace hte::gis;

namespace hte::test {
namespace {

// Turns layer names into file names and DXF files into the bytes a CAD program is to read, and
// compares the results exactly. The name cases go to FileLayerNames as whole lists, because a
// name's suffix depends on the other names in its list. The DXF tests write a small file with
// WriteFile under a TempPath, let RewriteDxfForCad change it in place or DxfCodePageOf read it,
// then check the outcome. ReadFile fetches the whole file, so an unwanted change anywhere fails
// too. The cases of one test reuse one path, each overwriting the last.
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
        // Counts the names that had to change, so renamed must hold as many entries and none for
        // names kept as they are: Roads and roads give 1, the three empty or dotted names give 3.
        std::size_t changed = 0;
        for (std::size_t k = 0; k < c.Names.size(); ++k) {
            changed += c.Names[k] != c.Files[k] ? 1 : 0;
        }
        EXPECT_EQ(renamed.size(), changed) << "every change is listed";
    }
}

// The process id keeps test programs that run at the same time apart, and the word given keeps the
// tests of one program apart.
std::string TempPath(const char* what) {
    return std::filesystem::temp_directory_path() /
           ("hte-dxf-" + std::string(what) + std::to_string(::getpid()));
}

// Binary mode keeps \r\n and code page bytes as given. The stream closes on return, so the file is
// complete before the code under test opens it.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

// A file that cannot be opened gives an empty string, which the comparisons then report as a
// difference.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(DxfText, EscapesReadAsCharactersAndTextWrittenInTheInputsCodePageOrGreeks) {
    EXPECT_EQ(DecodeDxfUnicode("\\U+038C\\U+03c1\\U+03b9\\U+03b1 12"), "Όρια 12");
    EXPECT_EQ(DecodeDxfUnicode("\\U+zz and \\U+"), "\\U+zz and \\U+") << "not an escape: kept";

    struct Case {
        const char* Why;
        const char* Input; // the input drawing's code page
        std::string Name;  // a layer name of the output
        const char* CodePage;
        std::string Written;
    };
    // Ό is 0xBC in code page 1253, ρ 0xF1, ι 0xE9, α 0xE1, Σ 0xD3; ü is 0xFC in 1252; Д 0xC4, о 0xEE, м 0xEC
    // in 1251.
    const std::vector<Case> cases{
        {"Greek, the escapes read first: 1253", "", "Όρια \\U+03a3 ☺", "ANSI_1253",
         "\xBC\xF1\xE9\xE1 \xD3 \\U+263A"},
        {"Greek under a drawing's 1252: 1253", "ANSI_1252", "Όρια", "ANSI_1253", "\xBC\xF1\xE9\xE1"},
        {"the drawing's 1253 kept for Latin names", "ANSI_1253", "Roads", "ANSI_1253", "Roads"},
        {"the drawing's 1251 kept for its Cyrillic", "ANSI_1251", "Дом", "ANSI_1251", "\xC4\xEE\xEC"},
        {"a letter that 1253 lacks, no Greek: 1252", "ANSI_1253", "Müller", "ANSI_1252", "M\xFCller"},
        {"Greek and Cyrillic: 1253, the Cyrillic escaped", "ANSI_1251", "Σ Д", "ANSI_1253", "\xD3 \\U+0414"},
        {"a code page that the C library lacks: the rule", "ANSI_99", "Roads", "ANSI_1252", "Roads"},
    };
    const std::string path = TempPath("codepage");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        // Each case starts from a file that says ANSI_1252 and holds UTF-8 text, so a result of
        // ANSI_1253 shows that the header's value was rewritten along with the text.
        WriteFile(path, "  9\n$DWGCODEPAGE\n  3\nANSI_1252\n  8\n" + c.Name + "\n");
        std::string codePage;
        ASSERT_EQ(RewriteDxfForCad(path, c.Input, codePage), "");
        EXPECT_EQ(codePage, c.CodePage);
        EXPECT_EQ(ReadFile(path),
                  "  9\n$DWGCODEPAGE\n  3\n" + std::string(c.CodePage) + "\n  8\n" + c.Written + "\n");
    }
    std::remove(path.c_str());
}

TEST(DxfText, TheDrawingsCodePageIsReadFromItsHeader) {
    const std::string path = TempPath("header");
    // The name comes back in capitals, and \r\n line ends are accepted. DOS850 and a header
    // without the variable both give an empty string, so a caller cannot tell them apart.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$DWGCODEPAGE\r\n  3\r\nansi_1253\r\n", "ANSI_1253"},
        {"  9\n$DWGCODEPAGE\n  3\nANSI_1251\n", "ANSI_1251"},
        {"  9\n$DWGCODEPAGE\n  3\nDOS850\n", ""},
        {"  9\n$ACADVER\n  1\nAC1009\n", ""},
    };
    for (const auto& [header, codePage] : cases) {
        WriteFile(path, header);
        EXPECT_EQ(DxfCodePageOf(path), codePage) << header;
    }
    std::remove(path.c_str());
}

TEST(DxfText, LabelsWrittenAsMTextBecomeTextEntities) {
    // Holds the two facts that the expected entities draw on: the model space block record has
    // handle 1F, which becomes group 330, and the style Narrow has width 0.8, which becomes group
    // 41.
    const std::string tables =
        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nSTYLE\n  0\nSTYLE\n  5\n11\n"
        "100\nAcDbTextStyleTableRecord\n  2\nNarrow\n 41\n0.800000\n  0\nENDTAB\n  0\nTABLE\n"
        "  2\nBLOCK_RECORD\n  0\nBLOCK_RECORD\n  5\n1F\n  2\n*Model_Space\n  0\nENDTAB\n"
        "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
    const auto mtext = [](const std::string& groups) {
        return "  0\nMTEXT\n  5\n2000A\n100\nAcDbEntity\n  8\nΣημεία\n100\nAcDbMText\n" + groups;
    };
    // Stands before and after the label in the file, to show that the entities around it come
    // through with only their text encoded.
    const std::string point =
        "  0\nPOINT\n  5\n20009\n100\nAcDbEntity\n  8\nΣημεία\n100\nAcDbPoint\n 10\n1.5\n"
        " 20\n2.5\n 30\n3.5\n";
    struct Case {
        const char* Why;
        std::string MText;
        std::string Text; // empty: kept as it is
    };
    // Group 71 of an MTEXT is its attachment point, from 1 at the top left to 9 at the bottom
    // right. The 7, bottom left, needs no alignment groups in a TEXT; the 5 becomes 72 = 1 and 73
    // = 2; a missing 71 counts as 1 and becomes 73 = 3. The aligned texts repeat the insertion
    // point in groups 11 and 21.
    const std::vector<Case> cases{
        {"a point's label, at the start of its baseline",
         mtext(" 40\n0.5\n 71\n7\n  1\nP12 a\\\\b\\~c\n  7\nAutoTextStyle-1\n 10\n1.8\n 20\n2.8\n 30\n3.5\n"),
         "  0\nTEXT\n  5\n2000A\n330\n1F\n100\nAcDbEntity\n  8\nΣημεία\n100\nAcDbText\n 10\n1.8\n 20\n2.8\n"
         " 30\n3.5\n 40\n0.5\n  1\nP12 a\\b c\n  7\nAutoTextStyle-1\n100\nAcDbText\n"},
        {"centred, turned and coloured, its style narrow",
         mtext(" 62\n1\n 50\n30\n 40\n2\n 71\n5\n  1\nx\n  7\nNarrow\n 10\n1\n 20\n2\n"),
         "  0\nTEXT\n  5\n2000A\n330\n1F\n100\nAcDbEntity\n  8\nΣημεία\n 62\n1\n100\nAcDbText\n 10\n1\n "
         "20\n2\n"
         " 40\n2\n  1\nx\n 50\n30\n 41\n0.800000\n  7\nNarrow\n 72\n1\n 11\n1\n 21\n2\n100\nAcDbText\n "
         "73\n2\n"},
        {"no attachment point is MTEXT's top left", mtext(" 40\n1\n  1\nx\n 10\n1\n 20\n2\n"),
         "  0\nTEXT\n  5\n2000A\n330\n1F\n100\nAcDbEntity\n  8\nΣημεία\n100\nAcDbText\n 10\n1\n 20\n2\n "
         "40\n1\n"
         "  1\nx\n 11\n1\n 21\n2\n100\nAcDbText\n 73\n3\n"},
        {"two lines stay MTEXT, with plain spaces", mtext(" 40\n1\n  1\none\\~1\\Ptwo\n 10\n1\n 20\n2\n"),
         mtext(" 40\n1\n  1\none 1\\Ptwo\n 10\n1\n 20\n2\n")},
        {"a long text in several groups stays MTEXT", mtext(" 40\n1\n  3\nlong\n  1\nx\n 10\n1\n 20\n2\n"),
         ""},
    };
    const std::string path = TempPath("labels");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        const std::string end = "  0\nENDSEC\n  0\nEOF\n";
        WriteFile(path, tables + point + c.MText + point + end);
        std::string codePage;
        ASSERT_EQ(RewriteDxfForCad(path, "ANSI_1253", codePage), "");
        // Σημεία in code page 1253.
        const auto inCodePage = [](std::string text) {
            // Ends because the replacement no longer contains the word searched for: six letters
            // of two bytes each become six single bytes.
            for (std::size_t at; (at = text.find("Σημεία")) != std::string::npos;) {
                text.replace(at, std::string("Σημεία").size(), "\xD3\xE7\xEC\xE5\xDF\xE1");
            }
            return text;
        };
        EXPECT_EQ(ReadFile(path),
                  inCodePage(tables + point + (c.Text.empty() ? c.MText : c.Text) + point + end));
    }
    std::remove(path.c_str());
}

} // namespace
} // namespace hte::test
