// The sine, cosine, tangent and arctangent of the geodesy formulas (and the length of a horizontal
// difference), the same bits in every build.
//
// The last digit of every converted coordinate is part of the contract, and the desktop and browser
// editions must print the same digits. The C libraries of the two builds do not give the same bits: each is
// within about an ulp of the exact value, and they differ by one ulp for a few per cent of arguments, enough
// to move a printed millimetre in about one row in a million. So these functions are the project's own,
// evaluated in the same IEEE operations in both builds (the project builds with -ffp-contract=off, and the
// exact products of geodesy/Powers.h give the same bits with and without a fused multiply-add):
//   - the argument reduced to [-pi/4, pi/4] by Cody and Waite's pi/2 in parts, or by 256 bits of 2/pi as
//     Payne and Hanek do: beyond 2^20, and below it within 2^-16 of a multiple k pi/2, where pi/2 in parts
//     is not precise enough (its k pi/2 is off by up to k 2^-123, 3 ulp of the result near k = 2 10^5);
//   - a table of sin(j/64), cos(j/64) and atan(j/64) kept to twice the precision of a double, and a short
//     Taylor series of the rest;
//   - first a fast evaluation in plain doubles, to about 2^-65, kept where its error cannot change the
//     rounding (Ziv's test); elsewhere, about one argument in a thousand, an accurate one, its leading terms
//     carried as sums hi + lo of two doubles, to about 2^-82, rounded once at the end.
// So the result is the correctly rounded value, for every double argument, but for those whose exact value
// lies within about 2^-82 (relative) of a rounding boundary: the value that a C library gives wherever that
// library is correctly rounded.
//
// Sources: W. J. Cody and W. Waite, "Software Manual for the Elementary Functions", 1980 (the reduction);
// M. H. Payne and R. N. Hanek, "Radian reduction for trigonometric functions", SIGNUM Newsletter 18 (1),
// 1983; A. Ziv, "Fast evaluation of elementary mathematical functions with correctly rounded last bit",
// ACM TOMS 17 (3), 1991; S. Gal, "Computing elementary functions: a new approach for achieving high accuracy
// and good performance", 1986 (the tables).
#pragma once

namespace hte::geodesy {

// Each as std::sin, std::cos, std::tan and std::atan: radians; NaN for NaN and for infinite arguments of
// the first three; the sign of zero kept by the odd functions.
[[gnu::const]] double Sin(double x);
[[gnu::const]] double Cos(double x);
[[gnu::const]] double Tan(double x);
[[gnu::const]] double Atan(double x);

// The sine and cosine (and tangent) of one argument from one reduction, for the formulas that take them
// all: each exactly Sin(x), Cos(x) and Tan(x).
struct SinCos {
    double Sin;
    double Cos;
};
struct SinCosTan {
    double Sin;
    double Cos;
    double Tan;
};
[[gnu::const]] SinCos SinCosOf(double x);
[[gnu::const]] SinCosTan SinCosTanOf(double x);

// sqrt(x^2 + y^2) as std::hypot, the correctly rounded value but within about 2^-100 of a rounding boundary:
// the sum of squares and the root's residual carried exactly as hi + lo.
[[gnu::const]] double Hypot(double x, double y);

} // namespace hte::geodesy
