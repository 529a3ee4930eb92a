// The Greek wording of the converter's reasons for refusing a grid. The reasons for a failure to open come
// from grid's table of them in both languages (grid/OpenFailure.h). Each row pairs an English reason, with
// {} where LoadToolGrid puts a path, a count or a number, with its Greek sentence, whose {} take the same
// values in the same order. The rows are tried in order and the first one that matches the whole reason
// is used, so the catch-all rows come last.
#include "apps/explain/GridRefusal.h"

#include "grid/OpenFailure.h"

#include <iterator>
#include <optional>
#include <regex>
#include <string_view>
#include <vector>

namespace hte::apps {

using namespace hte::explain;

using namespace hte::grid;

namespace {

struct Wording {
    std::string En;
    std::string El;
};

// The open failures in their two wordings, from grid's one table of them, then the rest.
std::vector<Wording> MakeTable() {
    std::vector<Wording> table;
    for (const OpenFailure f : {OpenFailure::Missing, OpenFailure::NoPermission, OpenFailure::Folder,
                                OpenFailure::NotRegular, OpenFailure::CutShort}) {
        table.push_back({"cannot open {}: " + OpenFailureText(f, 0, Language::En),
                         "δεν ανοίγει το {}: " + OpenFailureText(f, 0, Language::El)});
    }
    const Wording rest[] = {
        {"cannot open {}: {}", "δεν ανοίγει το {}: {}"},
        {"{} is not a valid grid: {} bytes, shorter than the 32-byte header",
         "το {} δεν είναι έγκυρος κάναβος: {} byte, λιγότερα από τα 32 byte της κεφαλίδας"},
        {"{} is not a valid grid: the node spacing is {} m, not 2000 m",
         "το {} δεν είναι έγκυρος κάναβος: το βήμα του κανάβου είναι {} m, όχι 2000 m"},
        {"{} is not a valid grid: {} rows and {} columns; a grid needs at least 2 of each",
         "το {} δεν είναι έγκυρος κάναβος: {} γραμμές και {} στήλες· ένας κάναβος χρειάζεται τουλάχιστον 2 "
         "από το καθένα"},
        {"{} is not a valid grid: {} x {} node records would pass 2^31 - 1 bytes",
         "το {} δεν είναι έγκυρος κάναβος: {} x {} εγγραφές κόμβων θα ξεπερνούσαν τα 2^31 - 1 byte"},
        {"{} is not a valid grid: the file is shorter than its header says: {} bytes, needs {}",
         "το {} δεν είναι έγκυρος κάναβος: το αρχείο είναι μικρότερο από όσο λέει η κεφαλίδα του: {} byte, "
         "χρειάζεται {}"},
        {"{} is not a valid grid: the origin is not a finite number (E {}, N {})",
         "το {} δεν είναι έγκυρος κάναβος: η αρχή του δεν είναι πεπερασμένος αριθμός (E {}, N {})"},
        {"{} is not a valid grid: its extent cannot be real: nodes from E {}, N {} to E {}, N {} m reach "
         "beyond {} m",
         "το {} δεν είναι έγκυρος κάναβος: η έκτασή του δεν μπορεί να είναι πραγματική: οι κόμβοι από E {}, "
         "N {} έως E {}, N {} m φτάνουν πέρα από τα {} m"},
        {"{} is not a valid grid: {}", "το {} δεν είναι έγκυρος κάναβος: {}"},
    };
    table.insert(table.end(), std::begin(rest), std::end(rest));
    return table;
}

const std::vector<Wording>& Table() {
    static const std::vector<Wording> table = MakeTable();
    return table;
}

// The values in the places of the {} of pattern, when the whole text fits it; each {} but the last takes
// the shortest text up to the words that follow it.
std::optional<std::vector<std::string>> Fit(std::string_view pattern, std::string_view text) {
    std::vector<std::string> values;
    std::size_t at = 0;
    for (;;) {
        const std::size_t hole = pattern.find("{}");
        const std::string_view words = pattern.substr(0, hole);
        if (hole == std::string_view::npos) {
            return text.substr(at) == words ? std::optional(values) : std::nullopt;
        }
        if (text.substr(at, words.size()) != words) {
            return std::nullopt;
        }
        at += words.size();
        pattern.remove_prefix(hole + 2);
        const std::size_t next = pattern.find("{}");
        const std::string_view after = pattern.substr(0, next);
        std::size_t end = text.size();
        if (!after.empty()) {
            end = next == std::string_view::npos ? text.rfind(after) : text.find(after, at);
            if (end == std::string_view::npos || end < at) {
                return std::nullopt;
            }
        }
        values.emplace_back(text.substr(at, end - at));
        at = end;
    }
}

// A number in a Greek sentence has a decimal comma.
std::string Greek(const std::string& value) {
    static const std::regex number(R"(-?[0-9]+\.[0-9]+(e[-+]?[0-9]+)?)");
    if (!std::regex_match(value, number)) {
        return value;
    }
    std::string text = value;
    text[text.find('.')] = ',';
    return text;
}

} // namespace

std::string GridRefusalIn(Lang lang, const std::string& reason) {
    if (lang != Lang::El) {
        return reason;
    }
    for (const Wording& w : Table()) {
        const std::optional<std::vector<std::string>> values = Fit(w.En, reason);
        if (!values) {
            continue;
        }
        std::string out;
        std::string_view greek = w.El;
        for (std::size_t k = 0;; ++k) {
            const std::size_t hole = greek.find("{}");
            out += greek.substr(0, hole);
            if (hole == std::string_view::npos || k >= values->size()) {
                return out;
            }
            // The first value is the file's path, which stays as it is.
            out += k == 0 ? (*values)[k] : Greek((*values)[k]);
            greek.remove_prefix(hole + 2);
        }
    }
    return reason;
}

} // namespace hte::apps
