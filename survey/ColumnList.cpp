#include "survey/ColumnList.h"

#include "base/NumberText.h"
#include "survey/Quoting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hte::survey {

using namespace hte::base;

namespace {

std::string_view Trim(std::string_view s) {
    return TrimBlanks(s);
}

std::optional<Role> RoleOf(std::string_view word) {
    if (word == "id") {
        return Role::Id;
    }
    if (word == "x" || word == "e" || word == "lat") {
        return Role::First;
    }
    if (word == "y" || word == "n" || word == "lon") {
        return Role::Second;
    }
    if (word == "z" || word == "h") {
        return Role::Third;
    }
    if (word == "-") {
        return Role::Skip;
    }
    return std::nullopt;
}

std::string FieldsFound(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " field" : " fields");
}

template <typename Field> std::size_t CountNotEmpty(const std::vector<Field>& fields) {
    std::size_t n = fields.size();
    while (n > 0 && fields[n - 1].empty()) {
        --n;
    }
    return n;
}

template <typename Fields, typename Point>
void TakeValues(const Fields& fields, std::size_t firstValue, int count, Point& out) {
    for (int k = 0; k < count; ++k) {
        const std::size_t at = firstValue + static_cast<std::size_t>(k);
        out.Values[static_cast<std::size_t>(k)] = fields[at];
        out.FieldNumbers[static_cast<std::size_t>(k)] = at + 1;
    }
    out.TwoD = count == 2;
    out.Ok = true;
}

template <typename Point> void Reset(Point& out) {
    out.Ok = false;
    out.Id.clear();
    out.Values = {};
    out.TwoD = false;
    out.FieldNumbers = {};
    out.Error.clear();
}

// The default rule over the fields (strings or views), value(k) telling whether field k is a value.
template <typename Field, typename IsValueAt, typename Point>
void SelectDefaultOf(const std::vector<Field>& f, IsValueAt value, InputKind kind, Point& out) {
    Reset(out);
    // Empty fields at the end are the padding of a spreadsheet row.
    const std::size_t n = CountNotEmpty(f);
    const bool allowTwoD = kind != InputKind::Cartesian;
    // Two values followed by an empty cell are a height left empty in a 3D file as much as a padded 2D row:
    // never read as H = 0 on a guess.
    const auto twoD = [&](std::size_t first) {
        if (n < f.size()) {
            out.Error = Concat("field ", std::to_string(n + 1),
                               " is empty where a height would stand; for 2D points name the columns with "
                               "--columns (for example --columns ",
                               kind == InputKind::Projected ? "id,e,n,...)" : "id,lat,lon,...)");
            return;
        }
        TakeValues(f, first, 2, out);
    };
    if (n == 2 && allowTwoD && value(0) && value(1)) {
        twoD(0);
        return;
    }
    if (n == 3 && !value(0) && value(1) && value(2)) {
        // An id followed by two numbers.
        out.Id = f[0];
        if (!allowTwoD) {
            out.Error = "only two numbers after the id; expected three";
            return;
        }
        twoD(1);
        return;
    }
    if (n == 3) {
        TakeValues(f, 0, 3, out);
        return;
    }
    if (n == 4) {
        // The id is the first field alone: a field that is not a number after it is named as such.
        out.Id = f[0];
        TakeValues(f, 1, 3, out);
        return;
    }
    if (n > 4) {
        out.Id = f[0]; // most likely an id followed by too many values
    }
    out.Error =
        Concat(allowTwoD ? "expected two or three numbers" : "expected three numbers",
               ", optionally preceded by an id; found ", FieldsFound(n), "; ", ColumnsSuggestion(kind));
}

// The number of value slot, read (or not) as value: into number when it is a finite number, else the reason
// in out.Error ("field 3 '12.5m' is not a number", "field 2 '1e400' is too large to be read").
template <typename Point>
bool TakeNumber(Point& out, std::size_t slot, bool read, double value, double& number) {
    if (read && std::isfinite(value)) {
        number = value;
        return true;
    }
    out.Ok = false;
    out.Error = "field " + std::to_string(out.FieldNumbers[slot]) + " " + QuoteForReport(out.Values[slot]) +
                (read ? " is too large to be read" : " is not a number");
    return false;
}

} // namespace

std::size_t CountWithoutTrailingEmpty(const std::vector<std::string>& fields) {
    return CountNotEmpty(fields);
}

bool ColumnList::HasId() const {
    for (const Role r : Columns) {
        if (r == Role::Id) {
            return true;
        }
    }
    return false;
}

bool ColumnList::HasThird() const {
    for (const Role r : Columns) {
        if (r == Role::Third) {
            return true;
        }
    }
    return false;
}

std::optional<ColumnList> ParseColumnList(std::string_view text, std::string& error) {
    ColumnList list;
    std::array<bool, 4> seen{}; // Id, First, Second, Third
    const std::string words = std::string("; the words are ") + std::string(ColumnWords);
    std::size_t pos = 0;
    while (true) {
        const std::size_t comma = text.find(',', pos);
        const std::string_view word =
            Trim(text.substr(pos, comma == std::string_view::npos ? text.npos : comma - pos));
        const bool last = comma == std::string_view::npos;
        if (word == "...") {
            if (!last) {
                error = "'...' may only end the column list" + words;
                return std::nullopt;
            }
            list.Extras = true;
            break;
        }
        const std::optional<Role> role = RoleOf(word);
        if (!role) {
            error = (word.empty() ? std::string("an empty column name")
                                  : "unknown column " + QuoteForReport(word)) +
                    " in the column list" + words;
            return std::nullopt;
        }
        if (*role != Role::Skip) {
            bool& s = seen[static_cast<std::size_t>(*role)];
            if (s) {
                error = "the column list names " + QuoteForReport(word) + " or its role twice" + words;
                return std::nullopt;
            }
            s = true;
        }
        list.Columns.push_back(*role);
        if (last) {
            break;
        }
        pos = comma + 1;
    }
    if (!seen[static_cast<std::size_t>(Role::First)] || !seen[static_cast<std::size_t>(Role::Second)]) {
        error = "the column list needs the first and second coordinate (x/e/lat and y/n/lon)" + words;
        return std::nullopt;
    }
    return list;
}

std::string ColumnsSuggestion(InputKind kind) {
    switch (kind) {
    case InputKind::Cartesian:
        return "name the columns with --columns (for example --columns id,x,y,z,...)";
    case InputKind::Geodetic07:
    case InputKind::Geodetic87:
        return "name the columns with --columns (for example --columns id,lat,lon,h,...)";
    case InputKind::Projected:
        break;
    }
    return "name the columns with --columns (for example --columns id,e,n,h,...)";
}

void SelectColumns(const ColumnList& list, const RecordFields& record, PointFields& out) {
    Reset(out);
    const std::size_t named = list.Columns.size();
    // Empty fields after the last one named are the padding of a spreadsheet row, not more columns.
    const std::size_t n = record.Fields.size() > named
                              ? std::max(named, CountWithoutTrailingEmpty(record.Fields))
                              : record.Fields.size();
    if (n < named || (n > named && !list.Extras)) {
        if (!list.Columns.empty() && list.Columns.front() == Role::Id && n > 0) {
            out.Id = record.Fields.front();
        }
        out.Error = "found " + FieldsFound(n) + "; the column list names " + std::to_string(named) +
                    (n > named ? " (end it with ... to ignore the others)" : "");
        return;
    }
    for (std::size_t k = 0; k < named; ++k) {
        switch (list.Columns[k]) {
        case Role::Id:
            out.Id = record.Fields[k];
            break;
        case Role::First:
        case Role::Second:
        case Role::Third: {
            const auto slot = static_cast<std::size_t>(list.Columns[k]) - 1;
            out.Values[slot] = record.Fields[k];
            out.FieldNumbers[slot] = k + 1;
            break;
        }
        case Role::Skip:
            break;
        }
    }
    out.TwoD = !list.HasThird();
    out.Ok = true;
}

void SelectDefault(const RecordFields& fields, const ValueTest& isValue, InputKind kind, PointFields& out) {
    SelectDefaultOf(
        fields.Fields, [&](std::size_t k) { return isValue(fields.Fields[k]); }, kind, out);
}

bool IsHeaderRecord(const RecordFields& fields, const ValueTest& isValue) {
    for (const std::string& field : fields.Fields) {
        if (isValue(field)) {
            return false;
        }
    }
    return true;
}

bool ReadValueNumber(PointFields& out, std::size_t slot, bool decimalComma, double& number) {
    const std::optional<double> read = ReadFieldNumber(out.Values[slot], decimalComma);
    return TakeNumber(out, slot, read.has_value(), read.value_or(0.0), number);
}

bool ReadPointNumbers(PointFields& out, bool decimalComma, std::array<double, 3>& numbers) {
    const int count = out.TwoD ? 2 : 3;
    for (int k = 0; k < count; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        if (!ReadValueNumber(out, slot, decimalComma, numbers[slot])) {
            return false;
        }
        if (decimalComma) {
            out.Values[slot] = WithDecimalPoint(out.Values[slot]);
        }
    }
    if (out.TwoD) {
        numbers[2] = 0.0;
        out.Values[2].assign(1, '0');
    }
    return true;
}

bool ReadDefaultPoint(const RecordViews& record, InputKind kind, PointFieldViews& out,
                      std::array<double, 3>& numbers) {
    // The commonest record first: three or four fields, the last not empty, whose last three are finite
    // numbers. The rule takes those three, after the first field as the id when there are four, and after
    // no id when there are three (the first field is a number then); any other record takes the rule's
    // whole way below.
    const std::vector<std::string_view>& f = record.Fields;
    const std::size_t n = f.size();
    if ((n == 3 || n == 4) && !f[n - 1].empty()) {
        const std::size_t first = n - 3;
        std::array<double, 3> read{};
        // All three read, without a branch between them.
        const unsigned all = static_cast<unsigned>(ParseNumberStrict(f[first], read[0])) &
                             static_cast<unsigned>(ParseNumberStrict(f[first + 1], read[1])) &
                             static_cast<unsigned>(ParseNumberStrict(f[first + 2], read[2]));
        if (all != 0 && std::isfinite(read[0]) && std::isfinite(read[1]) && std::isfinite(read[2])) {
            if (n == 4) {
                out.Id.assign(f[0]);
            } else {
                out.Id.clear();
            }
            out.Values = {f[first], f[first + 1], f[first + 2]};
            out.FieldNumbers = {first + 1, first + 2, first + 3};
            out.TwoD = false;
            out.Ok = true;
            numbers = read;
            return true;
        }
    }
    // The first fields' readings, each made once: the rule tests at most the first three fields, and the
    // values are among the first four of any record it takes. Without a decimal comma ReadFieldNumber is
    // ParseNumberStrict (a field with a ',' is no number to either).
    constexpr std::size_t Kept = 4;
    std::array<double, Kept> value{};
    std::array<std::int8_t, Kept> state{}; // 0 not read yet, 1 a number, -1 not one
    const auto read = [&](std::size_t k, double& number) {
        if (k >= Kept) {
            return ParseNumberStrict(record.Fields[k], number);
        }
        if (state[k] == 0) {
            state[k] = ParseNumberStrict(record.Fields[k], value[k]) ? 1 : -1;
        }
        number = value[k];
        return state[k] > 0;
    };
    SelectDefaultOf(
        record.Fields,
        [&](std::size_t k) {
            double unused = 0.0;
            return read(k, unused);
        },
        kind, out);
    if (!out.Ok) {
        return false;
    }
    const std::size_t count = out.TwoD ? 2 : 3;
    for (std::size_t slot = 0; slot < count; ++slot) {
        double number = 0.0;
        const bool isNumber = read(out.FieldNumbers[slot] - 1, number);
        if (!TakeNumber(out, slot, isNumber, number, numbers[slot])) {
            return false;
        }
    }
    if (out.TwoD) {
        numbers[2] = 0.0;
        out.Values[2] = "0";
    }
    return true;
}

} // namespace hte::survey
