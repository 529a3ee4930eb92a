// Integer powers of the geodesy formulas.
#pragma once

namespace hte {

// x², the correctly rounded product. Higher powers stay std::pow calls, as the formulas were first evaluated;
// a square written as std::pow(x, 2) is turned into this very product by the optimiser, so writing it out
// keeps unoptimised (Debug, sanitizer) builds digit for digit with the Release build.
constexpr double Square(double x) { return x * x; }

} // namespace hte
