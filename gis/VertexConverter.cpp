#include "gis/VertexConverter.h"

#include "base/NumberText.h"
#include "batch/Batch.h"

#include <array>
#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

namespace hte::tools {

std::vector<std::unique_ptr<VertexConverter>>
VertexConverter::Create(const std::string& gridPath, InputForm from, InputForm to, int threads,
                        const std::string& program, bool quiet, std::ostream& err, bool keepHeight) {
    BatchOptions options;
    options.GridPath = gridPath;
    options.From = from;
    options.Program = program;
    options.Quiet = quiet;
    options.Threads = threads;
    std::vector<std::unique_ptr<VertexConverter>> converters;
    for (std::unique_ptr<PointEngine>& engine : CreateEngines(options, err)) {
        std::unique_ptr<VertexConverter> converter(new VertexConverter());
        converter->engine_ = std::move(engine);
        converter->geographicIn_ = IsGeographic(from);
        converter->geographicOut_ = IsGeographic(to);
        converter->to_ = to;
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
