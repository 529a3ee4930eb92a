#include "survey/FieldSplitter.h"

#include "base/NumberText.h"
#include "survey/Quoting.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace hte::survey {

using namespace hte::base;

namespace {

std::string_view Trim(std::string_view s) {
    return TrimBlanks(s);
}

// The bytes of a word that equal c, as 0x80 in each: the bytes of (x - 0x01...) & ~x & 0x80... for
// x = word ^ (c repeated) are 0x80 where x is zero, exactly for the lowest such byte (the borrow that may
// mark others runs only upwards from a true one), so the lowest mark is the first byte c and any mark means
// one.
constexpr std::uint64_t Ones = 0x0101010101010101U;
constexpr std::uint64_t Highs = 0x8080808080808080U;
[[gnu::always_inline]] inline std::uint64_t BytesEqual(std::uint64_t word, char c) {
    const std::uint64_t x = word ^ (Ones * static_cast<unsigned char>(c));
    return (x - Ones) & ~x & Highs;
}

// The first position at or after pos where line holds one of the bytes a, b and c (the same byte again for
// fewer), or line.size(): eight bytes at a time while eight remain, then one at a time. A field ends at the
// first of them, found without a branch on every byte.
[[gnu::always_inline]] inline std::size_t FindAny(std::string_view line, std::size_t pos, char a, char b,
                                                  char c) {
    for (; pos + 8 <= line.size(); pos += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, line.data() + pos, sizeof word);
        if constexpr (std::endian::native == std::endian::big) {
            word = __builtin_bswap64(word);
        }
        const std::uint64_t found = BytesEqual(word, a) | BytesEqual(word, b) | BytesEqual(word, c);
        if (found != 0) {
            return pos + static_cast<std::size_t>(__builtin_ctzll(found)) / 8;
        }
    }
    for (; pos < line.size(); ++pos) {
        const char at = line[pos];
        if (at == a || at == b || at == c) {
            return pos;
        }
    }
    return line.size();
}

// Hands out the fields of a record in order as strings, reusing the strings that the record before left
// behind, so that a file of records of one shape splits without building strings anew. A field is added whole
// (Add), or built in place: BeginText gives its string, EndText counts it.
class StringFields {
public:
    explicit StringFields(RecordFields& out) : fields_(out.Fields) {}
    ~StringFields() { fields_.resize(used_); }
    StringFields(const StringFields&) = delete;
    StringFields& operator=(const StringFields&) = delete;
    std::string& BeginText() {
        if (used_ == fields_.size()) {
            fields_.emplace_back();
        }
        std::string& field = fields_[used_];
        field.clear();
        return field;
    }
    void EndText() { ++used_; }
    void Add(std::string_view field) {
        BeginText().assign(field);
        EndText();
    }
    bool Empty() const { return used_ == 0; }

private:
    std::vector<std::string>& fields_;
    std::size_t used_ = 0;
};

// The same as views: a field added whole is a view into the record, one built in place a view into the
// record's Texts.
class ViewFields {
public:
    explicit ViewFields(RecordViews& out) : out_(out) {
        out_.Fields.clear();
        out_.TextsUsed = 0;
    }
    ViewFields(const ViewFields&) = delete;
    ViewFields& operator=(const ViewFields&) = delete;
    std::string& BeginText() {
        if (out_.TextsUsed == out_.Texts.size()) {
            out_.Texts.emplace_back();
        }
        std::string& text = out_.Texts[out_.TextsUsed];
        text.clear();
        return text;
    }
    void EndText() { out_.Fields.emplace_back(out_.Texts[out_.TextsUsed++]); }
    void Add(std::string_view field) { out_.Fields.push_back(field); }
    bool Empty() const { return out_.Fields.empty(); }

private:
    RecordViews& out_;
};

template <typename Record> struct WriterOf;
template <> struct WriterOf<RecordFields> { using Type = StringFields; };
template <> struct WriterOf<RecordViews> { using Type = ViewFields; };

// The text of a quoted field after its opening quote, pos at the character after that quote: "" stands for
// one quote. True, with pos after the closing quote, when the quote closes in the line.
bool ReadQuotedText(std::string_view line, std::size_t& pos, std::string& field) {
    while (pos < line.size()) {
        if (line[pos] == '"') {
            if (pos + 1 < line.size() && line[pos + 1] == '"') {
                field += '"';
                pos += 2;
                continue;
            }
            ++pos;
            return true;
        }
        field += line[pos++];
    }
    return false;
}

// Splits at every separator character outside quotes; a field that begins with a quote (after blanks) is
// quoted. semicolonSeen tells whether a ';' acted as a separator.
template <typename Record>
void SplitDelimited(std::string_view line, bool commaSeparates, bool semicolonSeparates, Record& out,
                    bool& semicolonSeen) {
    auto isSep = [&](char c) { return (commaSeparates && c == ',') || (semicolonSeparates && c == ';'); };
    typename WriterOf<Record>::Type fields(out);
    std::size_t pos = 0;
    while (true) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) {
            ++pos;
        }
        if (pos < line.size() && line[pos] == '"') {
            ++pos;
            const bool closed = ReadQuotedText(line, pos, fields.BeginText());
            fields.EndText();
            if (!closed) {
                out.OpenQuote = true;
                return;
            }
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) {
                ++pos;
            }
            if (pos < line.size() && !isSep(line[pos])) {
                out.Error = "text after a closing quote";
                return;
            }
        } else {
            const std::size_t start = pos;
            pos = FindAny(line, pos, commaSeparates ? ',' : ';', semicolonSeparates ? ';' : ',',
                          commaSeparates ? ',' : ';');
            fields.Add(Trim(line.substr(start, pos - start)));
        }
        if (pos >= line.size()) {
            return;
        }
        semicolonSeen = semicolonSeen || line[pos] == ';';
        ++pos; // the separator
    }
}

template <typename Record> void SplitTabs(std::string_view line, Record& out) {
    auto isTab = [](char c) { return c == '\t'; };
    auto isBlank = [](char c) { return c == ' '; };
    typename WriterOf<Record>::Type fields(out);
    ForEachRun(line, isTab, [&](std::string_view field) {
        if (field.empty()) {
            return; // blanks between two tabs: part of one separator
        }
        if (!fields.Empty() && field.find(' ') != std::string_view::npos) {
            bool allNumbers = true;
            ForEachRun(field, isBlank, [&](std::string_view piece) {
                allNumbers = allNumbers && ParseNumberStrict(piece).has_value();
            });
            if (allNumbers) {
                ForEachRun(field, isBlank, [&](std::string_view piece) { fields.Add(piece); });
                return;
            }
        }
        fields.Add(field);
    });
}

bool IsBlankOrTab(char c) {
    // One compare and one bit test: ' ' is 32, '\t' 9 and '\r' 13.
    constexpr std::uint64_t Blanks =
        std::uint64_t{1} << ' ' | std::uint64_t{1} << '\t' | std::uint64_t{1} << '\r';
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' && (Blanks >> u & 1U) != 0;
}

// The quoted field that begins at line[pos] (a quote), when its closing quote stands before a blank or the
// end of the line: its text in field and pos after it. False, with nothing consumed, otherwise.
bool ReadBlankQuoted(std::string_view line, std::size_t& pos, std::string& field) {
    std::size_t at = pos + 1;
    field.clear();
    if (!ReadQuotedText(line, at, field) || (at < line.size() && !IsBlankOrTab(line[at]))) {
        return false;
    }
    pos = at;
    return true;
}

// Runs of blanks and tabs separate; a field may be quoted (ReadBlankQuoted), else a quote is ordinary.
template <typename Record> void SplitBlanks(std::string_view line, Record& out) {
    typename WriterOf<Record>::Type fields(out);
    std::size_t pos = 0;
    while (true) {
        while (pos < line.size() && IsBlankOrTab(line[pos])) {
            ++pos;
        }
        if (pos >= line.size()) {
            return;
        }
        if (line[pos] == '"' && ReadBlankQuoted(line, pos, fields.BeginText())) {
            fields.EndText();
            continue;
        }
        const std::size_t start = pos;
        pos = FindAny(line, pos, ' ', '\t', '\r');
        fields.Add(line.substr(start, pos - start));
    }
}

// A record without a separating ',' or ';': tabs, else blanks.
template <typename Record> void SplitUndelimited(std::string_view record, bool tab, Record& out) {
    // A quote that opens the record and is not closed in it: the first field of a CSV record that goes on
    // over the next line ("P<LF>1";...), whose first line holds no separator yet.
    const std::size_t first = record.find_first_not_of(" \t");
    if (first != std::string_view::npos && record[first] == '"' &&
        record.find('"', first + 1) == std::string_view::npos) {
        out.Sep = tab ? Separator::Tab : Separator::Blank;
        out.OpenQuote = true;
        out.Fields.clear();
        return;
    }
    if (tab) {
        out.Sep = Separator::Tab;
        SplitTabs(record, out);
    } else {
        out.Sep = Separator::Blank;
        SplitBlanks(record, out);
    }
}

// Which of ',', ';' and tab the record holds, eight bytes at a time (BytesEqual). The last word overlaps the
// one before it, which changes nothing for whether a byte is held; a record shorter than a word is read a
// byte at a time.
struct HeldSeparators {
    bool Comma = false;
    bool Semicolon = false;
    bool Tab = false;
};
[[gnu::always_inline]] inline HeldSeparators SeparatorsIn(std::string_view record) {
    const std::size_t size = record.size();
    if (size < 8) {
        HeldSeparators held;
        for (const char c : record) {
            held.Comma = held.Comma || c == ',';
            held.Semicolon = held.Semicolon || c == ';';
            held.Tab = held.Tab || c == '\t';
        }
        return held;
    }
    std::uint64_t comma = 0;
    std::uint64_t semicolon = 0;
    std::uint64_t tab = 0;
    const auto scan = [&](std::size_t pos) {
        std::uint64_t word = 0;
        std::memcpy(&word, record.data() + pos, sizeof word);
        comma |= BytesEqual(word, ',');
        semicolon |= BytesEqual(word, ';');
        tab |= BytesEqual(word, '\t');
    };
    for (std::size_t pos = 0; pos + 8 < size; pos += 8) {
        scan(pos);
    }
    scan(size - 8);
    return {comma != 0, semicolon != 0, tab != 0};
}

template <typename Record> void Split(std::string_view record, const SplitRules& rules, Record& out) {
    out.Error.clear();
    out.OpenQuote = false;
    out.CommaDecimal = false;
    const HeldSeparators held = SeparatorsIn(record);
    bool comma = held.Comma;
    const bool semicolon = held.Semicolon;
    const bool tab = held.Tab;
    // The file's delimiter decides every record that holds it; one without it is read by its own characters.
    bool unused = false;
    if (rules.Delimiter == FileDelimiter::Comma && comma) {
        out.Sep = Separator::Comma;
        SplitDelimited(record, true, false, out, unused);
        return;
    }
    if (rules.Delimiter == FileDelimiter::Semicolon && semicolon) {
        out.Sep = Separator::Semicolon;
        SplitDelimited(record, false, true, out, unused);
        return;
    }
    if (rules.InputDecimalComma) {
        comma = false;
        out.CommaDecimal = true;
    }
    if (!comma && !semicolon) {
        SplitUndelimited(record, tab, out);
        return;
    }
    if (!comma) {
        out.Sep = Separator::Semicolon;
        SplitDelimited(record, false, true, out, unused);
        return;
    }
    // Which of ',' and ';' separate is known only once quotes are skipped: split at both first.
    bool semicolonSeen = false;
    SplitDelimited(record, true, semicolon, out, semicolonSeen);
    if (!semicolonSeen) {
        out.Sep = Separator::Comma;
        return;
    }
    out.Sep = Separator::Semicolon;
    out.Error.clear();
    out.OpenQuote = false;
    SplitDelimited(record, false, true, out, semicolonSeen);
}

} // namespace

void SplitRecord(std::string_view record, RecordFields& out) {
    SplitRecord(record, SplitRules{}, out);
}

void SplitRecord(std::string_view record, const SplitRules& rules, RecordFields& out) {
    Split(record, rules, out);
}

void SplitRecord(std::string_view record, const SplitRules& rules, RecordViews& out) {
    Split(record, rules, out);
}

FileDelimiter FileDelimiterOf(const RecordFields& fields) {
    switch (fields.Sep) {
    case Separator::Semicolon:
        return FileDelimiter::Semicolon;
    case Separator::Comma:
        return FileDelimiter::Comma;
    case Separator::Tab:
    case Separator::Blank:
        break;
    }
    return FileDelimiter::PerRecord;
}

std::optional<double> ReadFieldNumber(std::string_view field, bool decimalComma) {
    const std::size_t comma = field.find(',');
    if (comma == std::string_view::npos) {
        return ParseNumberStrict(field);
    }
    if (!decimalComma || field.find('.') != std::string_view::npos) {
        return std::nullopt;
    }
    return ParseNumberStrict(WithDecimalPoint(field));
}

std::string WithDecimalPoint(std::string_view field) {
    std::string text(field);
    for (char& c : text) {
        if (c == ',') {
            c = '.';
        }
    }
    return text;
}

namespace {

// Whether the text is digits grouped in thousands: 1 to 3 digits, then groups of 3 after the same separator
// (a blank, U+00A0, U+202F, '.' or ','), then optionally another mark and more digits.
bool GroupedInThousands(std::string_view text) {
    auto digits = [&](std::size_t& p) {
        const std::size_t start = p;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
            ++p;
        }
        return p - start;
    };
    auto separatorAt = [&](std::size_t p) -> std::string_view {
        for (const std::string_view sep : {" ", "\xC2\xA0", "\xE2\x80\xAF", ".", ","}) {
            if (text.substr(p).starts_with(sep)) {
                return sep;
            }
        }
        return {};
    };
    std::size_t p = 0;
    const std::size_t lead = digits(p);
    if (lead < 1 || lead > 3) {
        return false;
    }
    const std::string_view sep = separatorAt(p);
    int groups = 0;
    while (!sep.empty() && text.substr(p).starts_with(sep)) {
        std::size_t q = p + sep.size();
        if (digits(q) != 3) {
            break;
        }
        p = q;
        ++groups;
    }
    if (groups == 0) {
        return false;
    }
    if (p < text.size() && (text[p] == '.' || text[p] == ',') && sep != text.substr(p, 1)) {
        ++p;
        digits(p);
    }
    return p == text.size();
}

} // namespace

TypedNumber ReadTypedNumber(std::string_view field, bool decimalComma) {
    TypedNumber out;
    std::string_view rest = field;
    for (const std::string_view minus : {"\xE2\x88\x92", "\xE2\x80\x92"}) {
        if (rest.starts_with(minus)) {
            rest.remove_prefix(minus.size());
            out.TypographicMinus = true;
        }
    }
    const std::string_view sign = out.TypographicMinus ? "-" : "";
    for (const std::string_view unit : {"m", "\xCE\xBC"}) {
        if (!rest.ends_with(unit)) {
            continue;
        }
        std::string_view number = rest.substr(0, rest.size() - unit.size());
        while (number.ends_with(' ') || number.ends_with("\xC2\xA0")) {
            number.remove_suffix(number.ends_with(' ') ? 1 : 2);
        }
        if (ReadFieldNumber(Concat(sign, number), decimalComma)) {
            rest = number;
            out.Unit = unit;
        }
        break;
    }
    out.Text = Concat(sign, rest);
    if (!ReadFieldNumber(out.Text, decimalComma)) {
        std::string_view digits = rest;
        if (sign.empty() && (digits.starts_with('-') || digits.starts_with('+'))) {
            digits.remove_prefix(1);
        }
        if (GroupedInThousands(digits)) {
            out = TypedNumber{std::string(field), false, {}, true};
        }
    }
    return out;
}

RecordAssembler::State RecordAssembler::Refuse(std::string reason) {
    error_ = std::move(reason);
    open_ = false;
    fields_.Fields.clear();
    // Every line after the first goes back to be read on its own.
    following_.clear();
    const std::string_view text = text_;
    std::size_t start = text.find('\n');
    while (start != std::string_view::npos) {
        const std::size_t end = text.find('\n', start + 1);
        following_.emplace_back(
            text.substr(start + 1, end == std::string_view::npos ? text.npos : end - start - 1));
        start = end;
    }
    return State::Refused;
}

RecordAssembler::State RecordAssembler::Add(std::string_view line, std::uint64_t number) {
    error_.clear();
    if (open_) {
        if (text_.size() + 1 + line.size() > maxRecordBytes_ || number - first_ >= MaxRecordLines) {
            last_ = number;
            text_ += '\n';
            text_.append(line); // read again with the others
            return Refuse(Concat("a quoted field that begins on line ", std::to_string(first_),
                                 " is not closed within ", std::to_string(maxRecordBytes_), " bytes or ",
                                 std::to_string(MaxRecordLines), " lines"));
        }
        text_ += '\n';
        text_.append(line);
    } else {
        text_.assign(line);
        first_ = number;
    }
    last_ = number;
    SplitRecord(text_, Rules, fields_);
    open_ = fields_.OpenQuote;
    if (!open_ && !fields_.Error.empty() && last_ > first_) {
        // A quote that a later line seems to close, with text after it: most likely a stray quote on the
        // first line, which must not take the lines after it into one bad record.
        return Refuse(Concat("a quoted field that begins on line ", std::to_string(first_), " ends on line ",
                             std::to_string(last_), " with ", fields_.Error));
    }
    return open_ ? State::NeedMore : State::Complete;
}

RecordAssembler::State RecordAssembler::Abandon(std::uint64_t number, std::string_view why) {
    if (!open_) {
        return State::Complete;
    }
    last_ = number;
    return Refuse("a quoted field that begins on line " + std::to_string(first_) + " runs into line " +
                  std::to_string(number) + ", which " + std::string(why));
}

RecordAssembler::State RecordAssembler::FinishInput() {
    if (!open_) {
        return State::Complete;
    }
    return Refuse("the input ends inside a quoted field that begins on line " + std::to_string(first_));
}

} // namespace hte::survey
