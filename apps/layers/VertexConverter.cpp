/*
 * Converts the vertices of a layer by writing each one as a line of text for a point engine and
 * reading the new coordinates back from the engine's output row. Create makes one converter per
 * engine and looks up which output columns hold the target coordinates; Convert uses those
 * positions for one vertex, and EngineTransformation::Transform applies Convert to arrays and
 * keeps the first failure. Each converter reuses its own line, row and error buffers, so
 * concurrent calls need separate converters.
 */
#include "apps/layers/VertexConverter.h"

#include "batch/Batch.h"
#include "core/ShortestText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ostream>
#include <string_view>
#include <vector>

namespace hte::tools {

namespace {

// Shortest text that reads back as the same double: the engine reads exactly the number of the layer.
void AppendExact(std::string& out, double value) {
    std::array<char, 32> buffer{};
    out += ShortestTextTo(value, buffer);
}

} // namespace

std::vector<std::unique_ptr<VertexConverter>> VertexConverter::Create(const std::string& gridPath,
                                                                      InputForm from, InputForm to,
                                                                      int threads, const std::string& program,
                                                                      bool quiet, std::ostream& err) {
    BatchOptions options;
    options.GridPath = gridPath;
    options.From = from;
    options.Geodetic = IsGeographic(to); // the latitude and longitude columns
    options.Program = program;
    options.Quiet = quiet;
    options.Threads = threads;
    std::vector<std::unique_ptr<VertexConverter>> converters;
    // The names come from the same options as the engines, so a position in this list is a field
    // position in their rows.
    const std::vector<std::string> names = OutputColumnNames(options);
    const std::vector<std::string> wanted = TargetColumnNames(to);
    for (std::unique_ptr<PointEngine>& engine : CreateEngines(options, err)) {
        std::unique_ptr<VertexConverter> converter(new VertexConverter());
        converter->engine_ = std::move(engine);
        converter->geographicIn_ = IsGeographic(from);
        std::array<std::size_t*, 3> columns{&converter->columnX_, &converter->columnY_, &converter->columnZ_};
        // A wanted name that is missing gets names.size(), one past the last named column. A row
        // with just the named fields has no such position, so Convert then fails instead of
        // reading a wrong field.
        for (std::size_t k = 0; k < 3; ++k) {
            *columns[k] =
                static_cast<std::size_t>(std::find(names.begin(), names.end(), wanted[k]) - names.begin());
        }
        converters.push_back(std::move(converter));
    }
    return converters;
}

// On failure reason is set and x, y and z keep their input values; they are assigned only after
// all three results have been parsed.
bool VertexConverter::Convert(double& x, double& y, double& z, std::string& reason) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        reason = "a coordinate is not a finite number";
        return false;
    }
    // The engine takes latitude before longitude, as the converter's input does.
    line_.clear();
    AppendExact(line_, geographicIn_ ? y : x);
    line_ += ',';
    AppendExact(line_, geographicIn_ ? x : y);
    line_ += ',';
    AppendExact(line_, z);
    row_.clear();
    err_.clear();
    if (engine_->ConvertLine(1, line_, false, row_, err_) != PointStatus::Ok) {
        // "line 1: reason" without its line number and end.
        const std::size_t colon = err_.find(": ");
        reason = colon == std::string::npos ? err_ : err_.substr(colon + 2);
        while (!reason.empty() && reason.back() == '\n') {
            reason.pop_back();
        }
        return false;
    }
    // The row's fields are numbers and words without commas (the id is empty).
    std::array<double, 3> values{};
    std::array<std::size_t, 3> columns{columnX_, columnY_, columnZ_};
    std::size_t column = 0;
    std::size_t start = 0;
    std::size_t found = 0;
    // The loop goes one step past the last character so that a final field without a newline is
    // closed too. With columns 1, 2 and 3, the row ",1.5,2.5,3" has an empty field 0 and gives
    // 1.5, 2.5 and 3.
    for (std::size_t at = 0; at <= row_.size() && found < 3; ++at) {
        if (at != row_.size() && row_[at] != ',' && row_[at] != '\n') {
            continue;
        }
        for (std::size_t k = 0; k < 3; ++k) {
            if (columns[k] == column) {
                const auto result = std::from_chars(row_.data() + start, row_.data() + at, values[k]);
                // The number must fill the whole field: an empty field, a word or trailing
                // characters count as no value.
                if (result.ec != std::errc{} || result.ptr != row_.data() + at) {
                    reason = "the converter gave no value for the target form";
                    return false;
                }
                ++found;
            }
        }
        ++column;
        start = at + 1;
    }
    if (found != 3) {
        reason = "the converter gave no value for the target form";
        return false;
    }
    x = values[0];
    y = values[1];
    z = values[2];
    return true;
}

// Vertices are numbered from 1 across calls, as 0 in failedVertex_ means no failure yet. After the
// first failure nothing more is converted, in this call or later ones: if 5 vertices pass and the
// second of the next 3 fails, failedVertex_ is 7 and the eighth is marked failed untouched.
int EngineTransformation::Transform(int count, double* x, double* y, double* z, double*, int* success) {
    bool all = true;
    for (int k = 0; k < count; ++k) {
        ++vertex_;
        // Without a z array the height goes in as 0 and the converted height is dropped.
        double height = z != nullptr ? z[k] : 0.0;
        std::string reason;
        bool ok = failedVertex_ == 0;
        if (ok) {
            const double inX = x[k];
            const double inY = y[k];
            ok = converter_.Convert(x[k], y[k], height, reason);
            if (!ok) {
                failedVertex_ = vertex_;
                failedX_ = inX;
                failedY_ = inY;
                reason_ = reason;
            }
        }
        if (ok && z != nullptr) {
            z[k] = height;
        }
        if (success != nullptr) {
            success[k] = ok ? TRUE : FALSE;
        }
        all = all && ok;
    }
    return all ? TRUE : FALSE;
}

} // namespace hte::tools
