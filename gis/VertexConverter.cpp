#include "gis/VertexConverter.h"

#include "base/NumberLayout.h"
#include "base/NumberText.h"
#include "base/ShortestText.h"
#include "batch/Batch.h"
#include "engine/Worksheet.h"
#include "geodesy/Constants.h"
#include "geodesy/TransverseMercator.h"
#include "survey/Csv.h"

#include <array>
#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

namespace hte::gis {

using namespace hte::base;
using namespace hte::batch;
using namespace hte::engine;
using namespace hte::geodesy;
using namespace hte::grid;

using namespace hte::survey;

namespace {

// The number that the converter's text of value in format reads back as (ParseNumberStrict of
// FormatNumberToRow's text). Where the integer rounding path gives the digits, the text is a plain decimal
// of them with the format's places, which reads back by one exact division of those digits; any other value
// is written and read.
std::optional<double> AsShown(double value, const NumberFormat& format) {
    constexpr std::uint64_t ExactDigits = 1'000'000'000'000'000; // 15 digits: one exact division
    if (base::detail::Rounded r;
        base::detail::RoundFast(value, format.Scale(), r) && r.Mantissa < ExactDigits) {
        const double magnitude = static_cast<double>(r.Mantissa) / format.Scale();
        // "-" only before a digit that is not 0.
        return r.Negative && r.Mantissa != 0 ? -magnitude : magnitude;
    }
    std::array<char, base::detail::RowRoom> text{};
    const std::size_t size = base::detail::FormatNumberToRow(text.data(), value, format);
    return size != NoRoom ? ParseNumberStrict(std::string_view(text.data(), size))
                          : ParseNumberStrict(FormatNumber(value, format));
}

// The number that AppendFixed's text of value with nine places (the row's latitude and longitude) reads back
// as: its units of 1e-9, rounded as AppendFixed rounds them, make a plain decimal that one exact division
// reads. Nothing where the text is empty, or longer than one division takes.
std::optional<double> NinePlacesAsRead(double value) {
    const double units = std::round(std::fabs(value) * 1e9);
    if (!(units < 1e15)) {
        return std::nullopt;
    }
    const double magnitude = units / 1e9;
    return value < 0 && units != 0 ? -magnitude : magnitude; // "-" only before a digit that is not 0
}

// A TM07 or TM87 value of an Ok conversion, which shows every one.
double StageValue(const Conversion& c, Value value) {
    switch (value) {
    case Value::E07:
        return c.Tm07.E;
    case Value::N07:
        return c.Tm07.N;
    case Value::H07:
        return c.Tm07.H;
    case Value::E87:
        return c.Tm87.E;
    case Value::N87:
        return c.Tm87.N;
    default:
        return c.Tm87.H;
    }
}

} // namespace

std::vector<std::unique_ptr<VertexConverter>>
VertexConverter::Create(const std::string& gridPath, InputForm from, InputForm to, int threads,
                        const std::string& program, bool quiet, std::ostream& err, bool keepHeight) {
    BatchOptions options;
    options.GridPath = gridPath;
    options.From = from;
    options.Program = program;
    options.Quiet = quiet;
    options.Threads = threads;
    ToolGrid grid;
    if (const std::string problem = LoadToolGrid(options.GridPath, grid); !problem.empty()) {
        err << options.Program << ": " << MessageText(problem) << "\n";
        return {};
    }
    std::vector<std::unique_ptr<VertexConverter>> converters;
    for (std::unique_ptr<PointEngine>& engine : CreateEngines(options, grid, err)) {
        std::unique_ptr<VertexConverter> converter(new VertexConverter());
        converter->engine_ = std::move(engine);
        converter->grid_ = grid;
        converter->conversionGrid_ = GridOf(converter->grid_);
        converter->command_ = FormOf(from).Command;
        converter->direct_ = !IsGeographic(from);
        converter->geographicIn_ = IsGeographic(from);
        converter->geographicOut_ = IsGeographic(to);
        converter->to_ = to;
        // The row's columns of the form to: E, N, H; or lat, lon and the H of its system's TM row.
        std::array<Value, 3> columns = InputsOf(to);
        if (IsGeographic(to)) {
            columns[2] = to == InputForm::Geo07 ? Value::H07 : Value::H87;
        }
        for (std::size_t k = 0; k < 3; ++k) {
            converter->columns_[k] = columns[k];
            converter->formats_[k] = NumberFormat(PatternOf(columns[k]));
            converter->typed_[k] = InputIndex(converter->command_, columns[k]);
        }
        converter->keepHeight_ = keepHeight;
        converters.push_back(std::move(converter));
    }
    return converters;
}

bool VertexConverter::Convert(double& x, double& y, double& z, std::string& reason) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        reason = "a coordinate is not a finite number";
        return false;
    }
    if (!direct_) {
        return ConvertByTexts(x, y, z, reason);
    }
    // As the engine converts the line of the numbers' shortest texts, which read back as the numbers.
    const std::array<double, 3> numbers{x, y, z};
    hte::engine::Convert(conversionGrid_, command_, x, y, z, ConvertOptions{}, conversion_);
    if (conversion_.Result != Outcome::Ok) {
        return ConvertByTexts(x, y, z, reason); // the engine's status and reason
    }
    // An Ok conversion shows every value: the latitude and longitude of the target system's position, and
    // its TM07 or TM87 stage, but for the command's own inputs, which the row repeats as typed: their
    // shortest texts.
    std::array<double, 3> read{};
    std::size_t first = 0;
    if (geographicOut_) {
        // An Ok conversion of a projected input has both systems' positions.
        const LatLon position = *GeodeticPositions(conversion_, true, true)[to_ == InputForm::Geo07 ? 0 : 1];
        const std::optional<double> lat = NinePlacesAsRead(position.Lat * DegreesPerRadian);
        const std::optional<double> lon = NinePlacesAsRead(position.Lon * DegreesPerRadian);
        if (!lat || !lon) {
            return ConvertByTexts(x, y, z, reason);
        }
        read = {*lat, *lon, 0.0};
        first = 2;
    }
    for (std::size_t k = first; k < 3; ++k) {
        std::optional<double> number;
        if (const int input = typed_[k]; input >= 0) {
            std::array<char, 32> text{};
            number = ParseNumberStrict(ShortestTextTo(numbers[static_cast<std::size_t>(input)], text));
        } else {
            number = AsShown(StageValue(conversion_, columns_[k]), formats_[k]);
        }
        if (!number) {
            return ConvertByTexts(x, y, z, reason);
        }
        read[k] = *number;
    }
    x = geographicOut_ ? read[1] : read[0];
    y = geographicOut_ ? read[0] : read[1];
    if (!keepHeight_) {
        z = read[2];
    }
    reason.clear();
    return true;
}

bool VertexConverter::ConvertByTexts(double& x, double& y, double& z, std::string& reason) {
    // The engine takes latitude before longitude, as the converter's input does, and gives them back so.
    const std::array<double, 3> numbers{geographicIn_ ? y : x, geographicIn_ ? x : y, z};
    if (engine_->ConvertNumbers(numbers, to_, values_, reason) != PointStatus::Ok) {
        return false;
    }
    // Each value read back as the double nearest its decimal text, which is what a reader of the
    // converter's CSV gets: ParseNumberStrict rounds correctly (a plain decimal of at most 15 digits by one
    // exact division, any other by from_chars).
    std::array<double, 3> read{};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::optional<double> number = ParseNumberStrict(values_[k]);
        if (!number) {
            reason = "the converter gave no value for the target form";
            return false;
        }
        read[k] = *number;
    }
    x = geographicOut_ ? read[1] : read[0];
    y = geographicOut_ ? read[0] : read[1];
    if (!keepHeight_) {
        z = read[2];
    }
    return true;
}

int EngineTransformation::Transform(int count, double* x, double* y, double* z, double*, int* success) {
    bool all = true;
    for (int k = 0; k < count; ++k) {
        ++vertex_;
        double height = z != nullptr ? z[k] : 0.0;
        heightNotZero_ = heightNotZero_ || height != 0.0;
        bool ok = failedVertex_ == 0;
        if (ok) {
            // Until a vertex fails the reason stays empty, and the first to fail leaves its own.
            const double inX = x[k];
            const double inY = y[k];
            ok = converter_.Convert(x[k], y[k], height, reason_);
            if (!ok) {
                failedVertex_ = vertex_;
                failedX_ = inX;
                failedY_ = inY;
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

} // namespace hte::gis
