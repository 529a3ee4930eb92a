#include "batch/OutputRows.h"

#include "batch/PointEngine.h"

#include <numeric>

namespace hte::batch {

namespace {

// The columns that hold words or the text of the input rather than numbers.
bool IsTextColumn(std::string_view name) {
    return name == "id" || name == "status" || name.ends_with("_dms") || name == "lat_in" || name == "lon_in";
}

} // namespace

DialectWriter::DialectWriter(const BatchOptions& options)
    : dialect_(options.Dialect), names_(OutputColumnNames(options)), order_(options.Select) {
    for (const std::string& name : names_) {
        text_.push_back(IsTextColumn(name));
    }
    if (order_.empty()) {
        order_.resize(names_.size());
        std::iota(order_.begin(), order_.end(), std::size_t{0});
    }
}

void DialectWriter::AppendCells(std::string& out) const {
    bool first = true;
    for (const std::size_t column : order_) {
        if (!first) {
            out += dialect_.Delimiter;
        }
        first = false;
        const std::string_view cell = column < cells_.size() ? cells_[column] : std::string_view{};
        if (cell.empty() && order_.size() == 1) {
            // A row of one empty cell as "", not as an empty line, which readers that skip blank lines drop,
            // putting every later row beside the wrong point.
            out += "\"\"";
        } else if (text_[column]) {
            survey::AppendTextField(out, cell, dialect_);
        } else {
            survey::AppendNumberField(out, cell, dialect_);
        }
    }
    out += dialect_.LineEnd();
}

void DialectWriter::AppendHeader(std::string& out) const {
    cells_.assign(names_.begin(), names_.end());
    AppendCells(out);
}

void DialectWriter::AppendRow(std::string_view id, std::string_view rest,
                              const std::array<std::string, 2>* angles, std::string& out) const {
    cells_.clear();
    cells_.push_back(id);
    while (!rest.empty()) {
        rest.remove_prefix(1); // the comma before each cell
        const std::size_t end = rest.find(',');
        cells_.push_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    }
    if (angles != nullptr) {
        cells_.emplace_back((*angles)[0]);
        cells_.emplace_back((*angles)[1]);
    }
    AppendCells(out);
}

} // namespace hte::batch
