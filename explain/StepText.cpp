// The number text of the worked steps.
#include "explain/StepText.h"

#include "geodesy/Constants.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace hte::explain {

using namespace hte::geodesy;

std::string Fixed(double value, int decimals) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    std::array<char, 400> buf{};
    std::snprintf(buf.data(), buf.size(), "%.*f", decimals, value);
    std::string text(buf.data());
    // No minus sign on a value that rounds to zero, as in the window.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

std::string Metres(double value) {
    return std::isfinite(value) ? Fixed(value, 4) + " m" : Fixed(value, 4);
}

std::string Angle(double radians) {
    if (!std::isfinite(radians)) {
        return Fixed(radians, 0);
    }
    return Angle(radians * 180.0 / Pi, radians);
}

std::string Dms(double degrees) {
    if (!std::isfinite(degrees)) {
        return Fixed(degrees, 0);
    }
    // Seconds to 5 decimals (0.3 mm on the ground), carried into the minutes and degrees when they round up.
    const auto units = static_cast<long long>(std::llround(std::fabs(degrees) * 3600.0 * 100000.0));
    const long long secondUnits = units % (60LL * 100000);
    const long long minutes = (units / (60LL * 100000)) % 60;
    const long long whole = units / (3600LL * 100000);
    std::array<char, 64> buf{};
    std::snprintf(buf.data(), buf.size(), "%s%lld°%02lld′%02lld.%05lld″",
                  degrees < 0 && units != 0 ? "-" : "", whole, minutes, secondUnits / 100000,
                  secondUnits % 100000);
    return buf.data();
}

std::string Angle(double degrees, double radians) {
    return Fixed(degrees, 10) + "° = " + Dms(degrees) + " = " + Fixed(radians, 12) + " rad";
}

} // namespace hte::explain
