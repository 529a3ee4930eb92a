/*
 * Builds import text for a learning platform from the students' exercises and their filled keys.
 * Each exporter walks the exercises in order and returns one string; the question wording comes
 * from a shared helper, so a field reads alike in every format. The two numerical formats take the
 * answer from the key's text and the tolerance from its number of decimals. The multiple-choice
 * format works in whole millimetres to build wrong answers, and leaves a question out when too few
 * distinct ones exist. The keys have to be computed first, because every right answer is read from
 * them.
 */
#include "teaching/Exports.h"

#include "survey/Quoting.h"
#include "teaching/Grading.h"

#include <algorithm>
#include <array>
#include <optional>

namespace hte::teaching {

using namespace hte::explain;

// Only the zero missing before a leading point is put in, after the minus sign if there is one.
// The other digits stay as they are, trailing zeros included, and an empty text or one with a
// whole part comes back unchanged.
std::string PlainDecimal(std::string_view keyValue) {
    std::string out(keyValue);
    const std::size_t digits = out.starts_with('-') ? 1 : 0;
    if (out.size() > digits && out[digits] == '.') {
        out.insert(digits, 1, '0');
    }
    return out;
}

// Built as text, one zero for each decimal and then a 5, so no binary rounding gets into the
// tolerance: 3 decimals give "0." + "000" + "5".
std::string HalfUnitText(int decimals) {
    if (decimals <= 0) {
        return "0.5";
    }
    return "0." + std::string(static_cast<std::size_t>(decimals), '0') + "5";
}

namespace {

// Positions in AnswerFields, which have to follow that table's order. Distractors reaches the
// other coordinate of a pair with k + 1 or k - 1, so each easting must stay directly before its
// northing.
constexpr std::size_t E07 = 3, N07 = 4, E87 = 6, N87 = 7, DE = 24, DN = 25;

std::string SheetName(const Exercise& e, Lang lang) {
    return std::string(Tr(lang, "Sheet ", "Φύλλο ")) + std::to_string(e.Student);
}

// The slashes nest the categories: one for the seed and, inside it, one for each student's sheet.
// Both Moodle XML and GIFT use this path.
std::string Category(const Exercise& e, const SheetInfo& info) {
    return survey::Concat("$course$/",
                          Tr(info.Language, "HTRS07 and ΕΓΣΑ-87, seed ", "HTRS07 και ΕΓΣΑ-87, σπόρος "),
                          std::to_string(info.Seed), "/", SheetName(e, info.Language));
}

// The question of field k for the student, on one line: the given point, the grid and what to compute.
std::string QuestionText(const Exercise& e, std::size_t k, const SheetInfo& info) {
    const Lang lang = info.Language;
    const AnswerField& f = AnswerFields[k];
    std::string unit = f.Unit.empty() ? "" : std::string(f.Unit) + ", ";
    return survey::Concat(SheetName(e, lang), Tr(lang, ". Given ", ". Δίνεται "), FormCaption(e.From), ": ",
                          e.Given[0], ", ", e.Given[1], ", ", e.Given[2], " m (",
                          Tr(lang, "correction grid ", "κάναβος διορθώσεων "), info.GridName, "). ",
                          Tr(lang, "Compute ", "Υπολογίστε "), Tr(lang, f.LabelEn, f.LabelEl), " [", f.Name,
                          "], ", unit, DecimalsText(f.Decimals, lang), ".");
}

// The fields a student computes: all but the given point's three.
template <typename Each> void ForEachAsked(const Exercise& e, Each each) {
    for (std::size_t k = 0; k < AnswerFields.size(); ++k) {
        if (!IsGivenField(e.From, k)) {
            each(k);
        }
    }
}

void AppendXml(std::string& out, std::string_view text) {
    out += EscapeHtml(text);
}

// GIFT's special characters, each written after a backslash.
std::string GiftText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The backslash is in the list too, since a bare one would be read as the start of an
        // escape.
        if (c == '~' || c == '=' || c == '#' || c == '{' || c == '}' || c == ':' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

} // namespace

std::string MoodleXml(const std::vector<Exercise>& exercises, const SheetInfo& info) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
    for (const Exercise& e : exercises) {
        out += "<question type=\"category\">\n<category><text>";
        AppendXml(out, Category(e, info));
        out += "</text></category>\n</question>\n";
        ForEachAsked(e, [&](std::size_t k) {
            const std::string& value = e.Key[k];
            out += "<question type=\"numerical\">\n<name><text>";
            AppendXml(out, SheetName(e, info.Language) + ": " + std::string(AnswerFields[k].Name));
            out += "</text></name>\n<questiontext format=\"html\"><text>";
            AppendXml(out, QuestionText(e, k, info));
            out += "</text></questiontext>\n<defaultgrade>1</defaultgrade>\n<penalty>0</penalty>\n"
                   "<hidden>0</hidden>\n<answer fraction=\"100\"><text>";
            out += PlainDecimal(value);
            out += "</text><tolerance>";
            // The tolerance follows the decimals printed in this very value: for 476543.210 it is
            // 0.0005, so an answer typed with more digits passes while it lies within half a
            // millimetre.
            out += HalfUnitText(DecimalsOf(value));
            out += "</tolerance><feedback><text></text></feedback></answer>\n"
                   "<unitgradingtype>0</unitgradingtype>\n<showunits>3</showunits>\n</question>\n";
        });
    }
    out += "</quiz>\n";
    return out;
}

std::string Gift(const std::vector<Exercise>& exercises, const SheetInfo& info) {
    std::string out;
    for (const Exercise& e : exercises) {
        out += "$CATEGORY: " + Category(e, info) + "\n\n";
        ForEachAsked(e, [&](std::size_t k) {
            const std::string& value = e.Key[k];
            // The colons, braces and # written here are GIFT's own syntax and must stay bare; only
            // the sheet's name and the question go through GiftText.
            Cat(out, {"::", GiftText(SheetName(e, info.Language)), " ", AnswerFields[k].Name,
                      "::", GiftText(QuestionText(e, k, info)), " {#", PlainDecimal(value), ":",
                      HalfUnitText(DecimalsOf(value)), "}\n\n"});
        });
    }
    return out;
}

namespace {

// The three wrong values of a projected coordinate, in millimetres, from the typical mistakes in the order
// the list gives them, without repeats and without the right value; fewer when the mistakes coincide.
std::vector<std::int64_t> Distractors(const Exercise& e, std::size_t k) {
    // Values are brought to whole millimetres, so the sums and the test for repeats are exact. A
    // value with more decimals is rounded: .1634 becomes 163.
    auto mm = [&](std::size_t field) { return ScaledNumber(e.Key[field], 3).value_or(0); };
    const bool tm87 = k == E87 || k == N87;
    const bool north = k == N07 || k == N87;
    const std::int64_t v = mm(k);
    const std::int64_t c = mm(north ? DN : DE);
    // Towards TM87 the correction is added, towards TM07 it is taken away: a mistake does the other.
    const std::int64_t sign = tm87 ? -1 : 1;
    // The order matters, because only the first three usable values are kept: for a northing the
    // last one serves only when an earlier one drops out. An easting has just three candidates, so
    // one coincidence leaves too few. With a TM87 easting of 500000.000 and a correction of 0.150,
    // sign is -1, the wrong sign gives 499999.700 and leaving it out 499999.850.
    std::vector<std::optional<std::int64_t>> mistakes{
        north ? std::optional(v + sign * 2'000'000'000) : std::nullopt, // TM07's false northing forgotten
        v + sign * 2 * c,                                               // the correction with the wrong sign
        mm(north ? k - 1 : k + 1),                                      // E and N swapped
        v + sign * c,                                                   // the correction left out
    };
    std::vector<std::int64_t> out;
    for (const std::optional<std::int64_t>& m : mistakes) {
        if (m && *m != v && std::find(out.begin(), out.end(), *m) == out.end() && out.size() < 3) {
            out.push_back(*m);
        }
    }
    return out;
}

} // namespace

std::string Aiken(const std::vector<Exercise>& exercises, const SheetInfo& info) {
    std::string out;
    for (const Exercise& e : exercises) {
        // The projected coordinates of the other system than the given one (from XYZ07, those of TM87).
        const std::array<std::size_t, 2> fields =
            e.From == hte::engine::InputForm::Tm87 ? std::array{E07, N07} : std::array{E87, N87};
        for (const std::size_t k : fields) {
            const std::vector<std::int64_t> wrong = Distractors(e, k);
            // Four options need three wrong values, so the question is dropped rather than written
            // with a gap.
            if (wrong.size() < 3) {
                continue;
            }
            // The place of the right answer changes with student and field, yet is the same on
            // every run: student 1 has 7 % 4 = 3, option D, for field 6 and 8 % 4 = 0, option A,
            // for field 7.
            const std::size_t right = static_cast<std::size_t>(e.Student + static_cast<int>(k)) % 4;
            out += QuestionText(e, k, info);
            out += '\n';
            std::size_t next = 0;
            for (std::size_t option = 0; option < 4; ++option) {
                out += static_cast<char>('A' + option);
                out += ". ";
                // next moves on only at a wrong option, so the three wrong values fill the three
                // remaining places in turn.
                out += option == right ? e.Key[k] : MillimetresText(wrong[next++]);
                out += '\n';
            }
            out += "ANSWER: ";
            out += static_cast<char>('A' + right);
            out += "\n\n";
        }
    }
    return out;
}

} // namespace hte::teaching
