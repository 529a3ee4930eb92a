// The grid picture's text through FreeType: DejaVu Sans found, Greek drawn as Greek, text inside the box its
// metrics give, bad bytes drawn as U+FFFD, and long paths elided in the middle.
#include "render/TextRenderer.h"

#include "apps/grid/GridTool.h"

#include "tests/support/GridFixture.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace hte::apps;
using namespace hte::render;

namespace hte::test {
namespace {

// Checks text drawing by looking at pixels and measured widths instead of stored reference
// pictures. The fixture opens the font that FindDejaVuSans names, and Drawn puts a string on a
// white image of fixed size, so two strings can be compared pixel by pixel. Measuring and drawing
// are tested against each other, since a caption is fitted by its width before it is drawn. The
// last tests use no fixture: one opens files that are not fonts, the other runs the grid tool's
// render command on two files.
constexpr Colour White{255, 255, 255};
constexpr Colour Black{0, 0, 0};

class TextRendererTest : public ::testing::Test {
protected:
    // An ASSERT that fails in SetUp keeps the test body from running, so the tests can rely on an
    // open font. Open answers with an empty string on success and the problem otherwise.
    void SetUp() override {
        font_ = FindDejaVuSans();
        ASSERT_FALSE(font_.empty()) << "DejaVu Sans (fonts-dejavu-core) is a build dependency";
        ASSERT_EQ(text_.Open(font_), "");
    }

    // The point 10, 10 is the top left of the text's box, not its baseline; the ink test below
    // depends on that.
    Image Drawn(const std::string& s, int size = 16) {
        Image image(400, 60, White);
        text_.Draw(image, 10, 10, s, size, Black);
        return image;
    }

    std::string font_;
    TextRenderer text_;
};

TEST_F(TextRendererTest, FindsDejaVuSans) {
    EXPECT_NE(std::filesystem::path(font_).filename().string().find("DejaVuSans"), std::string::npos)
        << font_;
    EXPECT_TRUE(std::ifstream(font_).good());
    // The first place that can be read; with none, fontconfig's answer.
    EXPECT_EQ(FindDejaVuSans({"/nonexistent/DejaVuSans.ttf", font_}), font_);
    // An empty list leaves no place to try, which forces the fontconfig answer. That may be
    // another file than font_, so it is opened as well.
    const std::string fromFontconfig = FindDejaVuSans({});
    EXPECT_NE(std::filesystem::path(fromFontconfig).filename().string().find("DejaVuSans"), std::string::npos)
        << fromFontconfig;
    TextRenderer other;
    EXPECT_EQ(other.Open(fromFontconfig), "");
}

TEST_F(TextRendererTest, DrawsGreekAsGreekNotAsQuestionMarks) {
    for (const char32_t c : {U'Α', U'ω', U'ά', U'ΐ', U'ς', U'Ώ'}) {
        EXPECT_TRUE(text_.HasGlyph(c)) << static_cast<unsigned>(c);
    }
    const Image greek = Drawn("Κάναβος");
    // Seven marks for the seven letters of the Greek word: if each letter fell back to '?', the
    // two images would be equal.
    const Image marks = Drawn("???????");
    EXPECT_NE(greek.Pixels(), marks.Pixels());
    EXPECT_NE(greek.Pixels(), Image(400, 60, White).Pixels()) << "no ink at all";
    // The words differ in one letter, so drawing each Greek letter as the same box would fail
    // here.
    EXPECT_NE(Drawn("Κάναβος").Pixels(), Drawn("Κάναβας").Pixels());
}

TEST_F(TextRendererTest, InkStaysInsideTheBoxOfWidthAndLineHeight) {
    // An accented capital, letters that go below the baseline, brackets and bars reach for the
    // limits of the line.
    const std::string s = "Ág Ωψ (km) |d|";
    const int size = 16;
    const Image image = Drawn(s, size);
    const int width = text_.Width(s, size);
    const int height = text_.LineHeight(size);
    ASSERT_GT(width, 60);
    ASSERT_GT(height, size);
    // The extremes start reversed. With no ink at all the four box checks would pass, but maxY
    // would still be -1 and fail the last check.
    int minX = image.Width();
    int maxX = -1;
    int minY = image.Height();
    int maxY = -1;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Colour c = image.Get(x, y);
            // Any pixel that is not pure white counts, so faint edges of a glyph must stay inside
            // the box too.
            if (c.R != 255 || c.G != 255 || c.B != 255) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    // One pixel of slack at the left and right, none at the top.
    EXPECT_GE(minX, 10 - 1);
    EXPECT_LE(maxX, 10 + width + 1);
    EXPECT_GE(minY, 10);
    EXPECT_LE(maxY, 10 + height);
    EXPECT_LT(minY, 10 + text_.Ascent(size) / 2) << "the capitals reach up to the top of the line";
    EXPECT_GT(maxY, 10 + text_.Ascent(size)) << "g and ψ go below the baseline";
}

TEST_F(TextRendererTest, MeasuresAndDrawsBadBytesAndControlsAsReplacementCharacters) {
    EXPECT_EQ(text_.Width("", 16), 0);
    EXPECT_GT(text_.Width("ΑΑ", 16), text_.Width("Α", 16));
    // The literal is split after \xFF because b is a hex digit and would join the escape. The
    // stray byte and the newline must each measure as one U+FFFD.
    EXPECT_EQ(text_.Width("a\xFF"
                          "b\nc",
                          16),
              text_.Width("a\uFFFD"
                          "b\uFFFD"
                          "c",
                          16));
    EXPECT_EQ(Drawn("a\xFF"
                    "b\nc")
                  .Pixels(),
              Drawn("a\uFFFD"
                    "b\uFFFD"
                    "c")
                  .Pixels());
    // The length is passed because a string built from the bare literal would end at the zero
    // byte.
    EXPECT_EQ(Drawn(std::string("x\0y", 3)).Pixels(), Drawn("x\uFFFDy").Pixels());
}

TEST_F(TextRendererTest, ElidesTheMiddleOfWhatDoesNotFit) {
    const std::string path = "/home/φοιτητής/Έγγραφα/Τοπογραφία/εργασίες-2026/κάναβοι/τελικός-συνθετικός.dne";
    EXPECT_EQ(text_.ElideMiddle(path, 13, 10000), path);
    for (const int room : {400, 250, 120}) {
        const std::string elided = text_.ElideMiddle(path, 13, room);
        EXPECT_LE(text_.Width(elided, 13), room) << elided;
        EXPECT_NE(elided.find("…"), std::string::npos) << elided;
        const std::string head = elided.substr(0, elided.find("…"));
        // The ellipsis takes three bytes in UTF-8, so its size is added, not 1.
        const std::string tail = elided.substr(elided.find("…") + std::string("…").size());
        EXPECT_TRUE(path.starts_with(head)) << elided;
        EXPECT_TRUE(path.ends_with(tail)) << elided;
        // Sizes are in bytes, and a Greek letter has two: the head may be longer than the tail by
        // one such letter.
        EXPECT_GE(tail.size() + 2, head.size()) << "the end, with the file name, keeps at least as much";
        // As much as fits: within two characters of the room.
        EXPECT_GT(text_.Width(elided, 13), room - 2 * text_.Width("Ω", 13)) << elided;
    }
    // The ellipsis is returned even where it is wider than the room, so a caller cannot count on
    // the limit in so narrow a space.
    EXPECT_EQ(text_.ElideMiddle(path, 13, 1), "…");
}

TEST(TextRendererOpenTest, NamesTheFileThatIsNotAFont) {
    test::TempDir dir;
    TextRenderer text;
    const std::string missing = dir.File("absent.ttf");
    const std::string problem = text.Open(missing);
    EXPECT_TRUE(problem.starts_with("cannot load the font " + missing + ": ")) << problem;
    // This file exists and can be read, so the refusal must come from its content, unlike the
    // missing one above.
    test::WriteBytes(dir.File("not-a-font.ttf"), "plain text, not a font");
    const std::string notFont = text.Open(dir.File("not-a-font.ttf"));
    EXPECT_TRUE(notFont.starts_with("cannot load the font " + dir.File("not-a-font.ttf") + ": ")) << notFont;
    EXPECT_EQ(text.Width("abc", 16), 0); // nothing is measured without a font
}

TEST(GridRenderTextTest, AGreekPathIsDrawnAsItIs) {
    test::TempDir dir;
    const std::string greek = dir.File("κάναβος.dne");
    // An ASCII-only font drew each byte of the 7 Greek letters as '?': the same caption as this name's.
    const std::string marks = dir.File(std::string(14, '?') + ".dne");
    // Both files get the same header and codes in the same folder, so their names are what can
    // make the pictures differ.
    test::WriteGrid(greek, test::SmallGridHeader(), test::SmallGridCodes);
    test::WriteGrid(marks, test::SmallGridHeader(), test::SmallGridCodes);
    ASSERT_EQ(test::RunTool(GridToolMain, {"render", greek, dir.File("greek.png")}).Status, 0);
    ASSERT_EQ(test::RunTool(GridToolMain, {"render", marks, dir.File("marks.png")}).Status, 0);
    EXPECT_NE(test::ReadFile(dir.File("greek.png")), test::ReadFile(dir.File("marks.png")));
}

} // namespace
} // namespace hte::test
