// Integer powers of the geodesy formulas.
//
// The series of the projection and of Bowring's latitude need cubes and higher powers (sin^3 theta,
// A^3 ... A^6, D^3 ... D^6, e1^3, e1^4, (1 - e^2 sin^2 phi1)^3). The last digit of every result is part of
// the contract, and it was first fixed with std::pow, which is within about half an ulp of the exact power
// (glibc's bound is 0.52 ulp: one ulp off for about one argument in a thousand). A chain of plain products
// rounds after every factor and drifts by an ulp or two, enough to move a printed digit now and then (a
// latitude's ninth decimal and a round-trip millimetre in three million rows of the batch converter). So each
// power here is carried as an unevaluated sum hi + lo of two doubles, each product made exact with one fma
// (a * b = p + fma(a, b, -p), the error-free product of Dekker 1971), and rounded once at the end: the
// correctly rounded power, but for arguments within about 2^-100 of a rounding boundary. That is std::pow's
// value wherever std::pow is correctly rounded, one ulp from it elsewhere, too little to show in any printed
// digit of millions of converted rows; and it costs a fraction of a pow call (pow was a tenth of a batch
// run).
#pragma once

#include <cmath>

namespace hte::geodesy {

// x², the correctly rounded product. A square written as std::pow(x, 2) is turned into this very product by
// the optimiser, so writing it out keeps unoptimised (Debug, sanitizer) builds digit for digit with the
// Release build.
constexpr double Square(double x) {
    return x * x;
}

namespace powers {

// hi + lo, |lo| at most about one ulp of hi.
struct DoubleDouble {
    double hi;
    double lo;
};

// a * b exactly, by one fused multiply-add.
inline DoubleDouble ExactProductFma(double a, double b) {
    const double p = a * b;
    return {p, std::fma(a, b, -p)};
}

// The same without one: Dekker's product, each factor split into halves of 26 bits (Veltkamp), whose partial
// products are exact. It gives the same error a * b - p as the fma wherever no partial product overflows or
// falls below the normal range: for the powers here, whose factors are x and x², whenever the power itself is
// finite and above about 2^-960.
inline DoubleDouble ExactProductSplit(double a, double b) {
    constexpr double Split = 134217729.0; // 2^27 + 1
    const double p = a * b;
    const double sa = Split * a;
    const double aHigh = sa - (sa - a);
    const double aLow = a - aHigh;
    const double sb = Split * b;
    const double bHigh = sb - (sb - b);
    const double bLow = b - bHigh;
    return {p, ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
}

// a * b exactly. WebAssembly has no fused multiply-add, and its std::fma is a routine in software that took
// a seventh of a batch run in the browser; there the split product gives the same bits.
inline DoubleDouble ExactProduct(double a, double b) {
#if defined(__wasm__)
    return ExactProductSplit(a, b);
#else
    return ExactProductFma(a, b);
#endif
}

// (x.hi + x.lo) * b to about 2^-104 relative; the product x.lo * b is far below the last place of hi.
inline DoubleDouble Times(DoubleDouble x, double b) {
    const DoubleDouble p = ExactProduct(x.hi, b);
    return {p.hi, p.lo + x.lo * b};
}

// (x.hi + x.lo)² to about 2^-104 relative; lo² lies below 2^-104 of the square and is left out.
inline DoubleDouble Squared(DoubleDouble x) {
    const DoubleDouble p = ExactProduct(x.hi, x.hi);
    return {p.hi, p.lo + 2.0 * x.hi * x.lo};
}

// The one rounding. Where hi is zero, infinite or NaN, lo carries nothing (or a NaN made by inf - inf), and
// hi itself, the plain product, is the power as std::pow gives it, signed zero and overflow included. Results
// in the subnormal range may differ from std::pow in the last place; no formula adds them to anything they
// show in.
inline double Rounded(DoubleDouble x) {
    return x.hi == 0.0 || !std::isfinite(x.hi) ? x.hi : x.hi + x.lo;
}

} // namespace powers

// Where the processor has a fused multiply-add, the fma of these products is one instruction; elsewhere it is
// a library call. A build for any x86-64 processor may not assume it, so on x86-64 the functions that take
// powers are built twice, for processors with FMA3 and for the rest, and the loader picks the one for the
// processor it runs on (an ifunc). Both give the same bits: fma is exact by definition, and the project
// builds with -ffp-contract=off, so no other expression is fused in either build.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define HTE_POWERS_CLONES [[gnu::target_clones("fma", "default")]]
#else
#define HTE_POWERS_CLONES
#endif

// x³, x⁴, x⁵, x⁶, each rounded once.
inline double Cube(double x) {
    return powers::Rounded(powers::Times(powers::ExactProduct(x, x), x));
}
inline double Pow4(double x) {
    return powers::Rounded(powers::Squared(powers::ExactProduct(x, x)));
}
inline double Pow5(double x) {
    return powers::Rounded(powers::Times(powers::Squared(powers::ExactProduct(x, x)), x));
}
inline double Pow6(double x) {
    return powers::Rounded(powers::Squared(powers::Times(powers::ExactProduct(x, x), x)));
}

} // namespace hte::geodesy
