#include "survey/ColumnList.h"

#include "survey/Quoting.h"

namespace hte::tools::input {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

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

// The id of a blank-separated record: its text before the last `values` fields, as it stands.
std::string IdBefore(std::string_view record, int values) {
    const std::string_view rest = Trim(record);
    std::size_t cut = rest.size();
    for (int k = 0; k < values; ++k) {
        while (cut > 0 && IsBlank(rest[cut - 1])) {
            --cut;
        }
        while (cut > 0 && !IsBlank(rest[cut - 1])) {
            --cut;
        }
    }
    return std::string(Trim(rest.substr(0, cut)));
}

void TakeValues(const RecordFields& record, std::size_t firstValue, int count, PointFields& out) {
    for (int k = 0; k < count; ++k) {
        const std::size_t at = firstValue + static_cast<std::size_t>(k);
        out.Values[static_cast<std::size_t>(k)] = record.Fields[at];
        out.FieldNumbers[static_cast<std::size_t>(k)] = at + 1;
    }
    out.TwoD = count == 2;
    out.Ok = true;
}

void Reset(PointFields& out) {
    out.Ok = false;
    out.Id.clear();
    out.Values = {};
    out.TwoD = false;
    out.FieldNumbers = {};
    out.Error.clear();
}

} // namespace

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

void SelectColumns(const ColumnList& list, const RecordFields& record, PointFields& out) {
    Reset(out);
    const std::size_t n = record.Fields.size();
    const std::size_t named = list.Columns.size();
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

void SelectDefault(std::string_view record, const RecordFields& fields, const ValueTest& isValue,
                   bool allowTwoD, PointFields& out) {
    Reset(out);
    const std::vector<std::string>& f = fields.Fields;
    const std::size_t n = f.size();
    const bool blank = fields.Sep == Separator::Blank;
    const auto value = [&](std::size_t k) { return isValue(f[k]); };
    if (n == 2 && allowTwoD && value(0) && value(1)) {
        TakeValues(fields, 0, 2, out);
        return;
    }
    if (n >= 3 && !value(n - 3) && value(n - 2) && value(n - 1) && (n == 3 || blank)) {
        // An id followed by two numbers.
        if (!allowTwoD) {
            out.Id = n == 3 ? f[0] : IdBefore(record, 2);
            out.Error = "only two numbers after the id; expected three";
            return;
        }
        out.Id = n == 3 ? f[0] : IdBefore(record, 2);
        TakeValues(fields, n - 2, 2, out);
        return;
    }
    if (n == 3) {
        TakeValues(fields, 0, 3, out);
        return;
    }
    if (n == 4) {
        out.Id = f[0];
        TakeValues(fields, 1, 3, out);
        return;
    }
    if (n > 4 && blank) {
        out.Id = IdBefore(record, 3);
        TakeValues(fields, n - 3, 3, out);
        return;
    }
    if (n > 4) {
        out.Id = f[0]; // most likely an id followed by too many values
    }
    out.Error = Concat(allowTwoD ? "expected two or three numbers" : "expected three numbers",
                       ", optionally preceded by an id; found ", FieldsFound(n));
}

bool IsHeaderRecord(const RecordFields& fields, const ValueTest& isValue) {
    for (const std::string& field : fields.Fields) {
        if (isValue(field)) {
            return false;
        }
    }
    return true;
}

bool ReadPointNumbers(PointFields& out, bool decimalComma, std::array<double, 3>& numbers) {
    const int count = out.TwoD ? 2 : 3;
    for (int k = 0; k < count; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        const std::optional<double> number = ReadFieldNumber(out.Values[slot], decimalComma);
        if (!number) {
            out.Ok = false;
            out.Error = "field " + std::to_string(out.FieldNumbers[slot]) + " " +
                        QuoteForReport(out.Values[slot]) + " is not a number";
            return false;
        }
        numbers[slot] = *number;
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

} // namespace hte::tools::input
