// The finiteness test of a list of values, which the commands, the readers of survey files and the grid
// loader make before they show or use what they computed: no NaN or infinity may reach a field or a row.
#pragma once

#include <cmath>
#include <initializer_list>

namespace hte::base {

inline bool AllFinite(std::initializer_list<double> values) {
    for (const double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

} // namespace hte::base
