// The project's own sine, cosine, tangent and arctangent (see Trigonometry.h for why and how).
//
// Numbers written (hi, lo) are unevaluated sums hi + lo of two doubles. The error bounds quoted are relative
// to the final result; the reduced argument r and the rest t are at most pi/4 and 1/128.
#include "geodesy/Trigonometry.h"

#include "geodesy/Powers.h"
#include "geodesy/TrigonometryTables.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace hte::geodesy {

namespace {

// The helpers are built into each processor's version of the four functions (HTE_POWERS_CLONES), where the
// fused multiply-add of ExactProduct is one instruction.
#define Inline [[gnu::always_inline]] inline

using powers::DoubleDouble;
using powers::ExactProduct;
using namespace trigonometry;

// a + b exactly (Knuth's two-sum, any order of magnitudes).
Inline DoubleDouble TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a + b exactly where |a| >= |b| or a is zero (Dekker's fast two-sum).
Inline DoubleDouble FastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// Adding and subtracting it rounds a number of magnitude below 2^51 to the nearest integer (ties to even).
constexpr double Shifter = 0x1.8p52;

// x^2 and c x^3 for x = hi + lo and c = cHi + cLo, each to about 2^-100 of itself: the leading terms after
// x of the sine's and the arctangent's series.
struct SquareAndCubeTerm {
    DoubleDouble Square;
    DoubleDouble Term;
};

Inline SquareAndCubeTerm SquareAndCubeTimes(double hi, double lo, double cHi, double cLo) {
    DoubleDouble square = ExactProduct(hi, hi);
    square.lo += 2.0 * hi * lo;
    DoubleDouble cube = ExactProduct(square.hi, hi);
    cube.lo += square.lo * hi + square.hi * lo;
    DoubleDouble term = ExactProduct(cube.hi, cHi);
    term.lo += cube.hi * cLo + cube.lo * cHi;
    return {square, term};
}

// x = n pi/2 + r, r to within 2^-87 of itself (see the two reductions); n taken modulo 4.
struct Reduced {
    DoubleDouble R;
    unsigned N = 0;
};

// Cody and Waite for 0 <= x < 2^20: k below 2^20, so k * P1 and k * P2 are exact, and x - k * P1 is exact
// (Sterbenz: it is a difference of two numbers within a factor of two of each other, or k is 0). P1 + P2 + P3
// is pi/2 to within 2^-122.9, so r is off by less than k 2^-122.9 < 2^-103.5 (and the rounding of the low
// parts, far less): a relative error below 2^-87 where |r| >= 2^-16, and larger nearer a multiple of pi/2,
// where Reduce takes the exact reduction instead.
Inline Reduced ReduceSmall(double x) {
    const double k = (x * TwoOverPi + Shifter) - Shifter;
    const double y1 = x - k * PiOver2Part1;
    const DoubleDouble y2 = TwoSum(y1, -(k * PiOver2Part2));
    const DoubleDouble p3 = ExactProduct(k, PiOver2Part3);
    const DoubleDouble y3 = TwoSum(y2.hi, -p3.hi);
    Reduced out;
    out.R = FastTwoSum(y3.hi, (y3.lo + y2.lo) - p3.lo);
    out.N = static_cast<unsigned>(static_cast<std::int64_t>(k) & 3);
    return out;
}

// Below it, the reduction of Cody and Waite is not precise enough (above).
constexpr double SmallReductionFloor = 0x1p-16;

__extension__ using U128 = unsigned __int128;

// 64 bits of 2/pi from bit position p of TwoOverPiBits.
std::uint64_t TwoOverPiWord(unsigned p) {
    const unsigned word = p / 64;
    const unsigned shift = p % 64;
    return shift == 0 ? TwoOverPiBits[word]
                      : (TwoOverPiBits[word] << shift) | (TwoOverPiBits[word + 1] >> (64 - shift));
}

// 64 bits from bit s of a number of four words, highest first (zeros beyond its end).
std::uint64_t WordAt(const std::uint64_t (&f)[4], unsigned s) {
    const unsigned word = s / 64;
    const unsigned shift = s % 64;
    const std::uint64_t first = word < 4 ? f[word] : 0;
    const std::uint64_t second = word + 1 < 4 ? f[word + 1] : 0;
    return shift == 0 ? first : (first << shift) | (second >> (64 - shift));
}

// Payne and Hanek for 2^-9 <= x < infinity, taken for x >= 2^20 and nearer multiples of pi/2 below.
// x = m 2^e with m an integer of 53 bits; the bits of 2/pi of weight 2^-i, i <= e - 2, add multiples of 4 to
// x 2/pi and are skipped, and the next 256 bits from i = e - 1 give its last two integer bits and 254 bits of
// fraction: m times them is exact in five words, of which the lower four are kept, with the binary point at
// bit 254. The bits of 2/pi left out add less than 2^-201 to the fraction, and no double comes nearer a
// multiple of pi/2 than 2^-60.9 (6381956970095103 2^797), so the fraction's leading 106 bits, which give r,
// are within 2^-139 of it (relative).
Reduced ReduceLarge(double x) {
    int exponent = 0;
    const double mantissa = std::frexp(x, &exponent); // in [1/2, 1)
    const auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
    const int e = exponent - 53;
    const auto p = static_cast<unsigned>(e - 1 + 63);
    const U128 l3 = static_cast<U128>(m) * TwoOverPiWord(p + 192);
    const U128 l2 = static_cast<U128>(m) * TwoOverPiWord(p + 128);
    const U128 l1 = static_cast<U128>(m) * TwoOverPiWord(p + 64);
    const U128 l0 = static_cast<U128>(m) * TwoOverPiWord(p);
    // The four words of the product, lowest first.
    const auto w0 = static_cast<std::uint64_t>(l3);
    const U128 s1 = (l3 >> 64) + static_cast<std::uint64_t>(l2);
    const auto w1 = static_cast<std::uint64_t>(s1);
    const U128 s2 = (s1 >> 64) + (l2 >> 64) + static_cast<std::uint64_t>(l1);
    const auto w2 = static_cast<std::uint64_t>(s2);
    const U128 s3 = (s2 >> 64) + (l1 >> 64) + static_cast<std::uint64_t>(l0);
    const auto w3 = static_cast<std::uint64_t>(s3);

    Reduced out;
    out.N = static_cast<unsigned>(w3 >> 62);
    // The fraction, times 2^256, highest word first; above one half it is taken from the next integer.
    std::uint64_t f[4] = {(w3 << 2) | (w2 >> 62), (w2 << 2) | (w1 >> 62), (w1 << 2) | (w0 >> 62), w0 << 2};
    bool negative = false;
    if ((f[0] >> 63) != 0) {
        negative = true;
        out.N = (out.N + 1) & 3;
        unsigned carry = 1;
        for (int i = 3; i >= 0; --i) {
            f[i] = ~f[i] + carry;
            carry = carry != 0 && f[i] == 0 ? 1 : 0;
        }
    }
    unsigned zeros = 0;
    while (zeros < 256 && f[zeros / 64] == 0) {
        zeros += 64;
    }
    if (zeros == 256) {
        out.R = {0.0, 0.0};
        return out;
    }
    zeros += static_cast<unsigned>(std::countl_zero(f[zeros / 64]));
    const std::uint64_t top = WordAt(f, zeros);
    const std::uint64_t next = WordAt(f, zeros + 64);
    constexpr std::uint64_t Mask53 = (std::uint64_t{1} << 53) - 1;
    const int scale = static_cast<int>(zeros);
    const double hi = std::ldexp(static_cast<double>(top >> 11), -53 - scale);
    const double lo = std::ldexp(static_cast<double>(((top << 42) | (next >> 22)) & Mask53), -106 - scale);
    const DoubleDouble product = ExactProduct(hi, PiOver2Hi);
    out.R = FastTwoSum(product.hi, product.lo + (hi * PiOver2Lo + lo * PiOver2Hi));
    if (negative) {
        out.R = {-out.R.hi, -out.R.lo};
    }
    return out;
}

// x >= 0, finite.
Inline Reduced Reduce(double x) {
    if (x <= PiOver2Hi / 2.0) {
        return {{x, 0.0}, 0};
    }
    if (x < 0x1p20) {
        const Reduced small = ReduceSmall(x);
        if (std::fabs(small.R.hi) >= SmallReductionFloor) {
            return small;
        }
    }
    return ReduceLarge(x);
}

// r = j/64 + t, |t| <= 1/128: sin(j/64), cos(j/64) from the table and s = sin t, c = cos t - 1 from their
// Taylor series, the terms t, -t^3/6 and -t^2/2 in (hi, lo). Then
//   sin r = sin(j/64) + sin(j/64) c + cos(j/64) s,   cos r = cos(j/64) + cos(j/64) c - sin(j/64) s,
// each (hi, lo) to about 2^-82.
struct Kernel {
    DoubleDouble Sa;
    DoubleDouble Ca;
    DoubleDouble C;
    DoubleDouble S;
};

// x + x c + y s, every term of more than 2^-53 of the result added exactly.
Inline DoubleDouble Combine(DoubleDouble x, DoubleDouble y, DoubleDouble c, DoubleDouble s) {
    const DoubleDouble ys = ExactProduct(y.hi, s.hi);
    const DoubleDouble xc = ExactProduct(x.hi, c.hi);
    const DoubleDouble first = TwoSum(x.hi, ys.hi);
    const DoubleDouble second = TwoSum(first.hi, xc.hi);
    const double rest = first.lo + second.lo +
                        (x.lo + (ys.lo + xc.lo + (y.hi * s.lo + y.lo * s.hi + x.hi * c.lo + x.lo * c.hi)));
    // rest can be far above the last place of second.hi (the series' later terms are in it): renormalised for
    // the tangent's quotient, which takes the high parts alone first.
    return FastTwoSum(second.hi, rest);
}

Inline Kernel KernelOf(DoubleDouble r) {
    const double j = (r.hi * 64.0 + Shifter) - Shifter;
    // t, with r.hi - j/64 exact (Sterbenz, or j is 0), and renormalised: r.lo may be far above the last place
    // of the difference, and the series' later terms take t and t^2 from their high parts alone.
    const DoubleDouble t = TwoSum(r.hi - j / 64.0, r.lo);
    const double th = t.hi;
    const double tl = t.lo;
    // s = t - t^3/6 + t^5 S2 + ...
    const SquareAndCubeTerm leading = SquareAndCubeTimes(th, tl, MinusSixthHi, MinusSixthLo);
    const DoubleDouble u = leading.Square; // t^2
    const DoubleDouble sixth = leading.Term;
    const double sinTail = th * (u.hi * u.hi) * (Sin2 + u.hi * (Sin3 + u.hi * Sin4));
    const DoubleDouble s0 = TwoSum(th, sixth.hi);
    const DoubleDouble s{s0.hi, s0.lo + (tl + (sixth.lo + sinTail))};
    // c = -t^2/2 + t^4 C2 + ...
    const DoubleDouble c{-0.5 * u.hi, -0.5 * u.lo + (u.hi * u.hi) * (Cos2 + u.hi * (Cos3 + u.hi * Cos4))};

    const bool negative = j < 0.0;
    const double* row = SinCosTable[static_cast<int>(negative ? -j : j)];
    const DoubleDouble sa = negative ? DoubleDouble{-row[0], -row[1]} : DoubleDouble{row[0], row[1]};
    return {sa, {row[2], row[3]}, c, s};
}

Inline DoubleDouble SinOf(const Kernel& k) {
    return Combine(k.Sa, k.Ca, k.C, k.S);
}

Inline DoubleDouble CosOf(const Kernel& k) {
    return Combine(k.Ca, {-k.Sa.hi, -k.Sa.lo}, k.C, k.S);
}

// n / d, (hi, lo) to about 2^-100 beyond the errors of n and d, which must be renormalised pairs: the
// correction is of the first order only.
Inline DoubleDouble Divided(DoubleDouble n, DoubleDouble d) {
    const double q = n.hi / d.hi;
    const DoubleDouble p = ExactProduct(q, d.hi);
    return {q, (((n.hi - p.hi) - p.lo) + n.lo - q * d.lo) / d.hi};
}

// The one rounding.
Inline double Total(DoubleDouble x) {
    return x.hi + x.lo;
}

// sin(n pi/2 + r) and cos(n pi/2 + r) from sin r and cos r: which of the two, and whether negated.
struct QuadrantRule {
    bool FromCos;
    bool Negated;
};

Inline QuadrantRule RuleOf(bool cosine, unsigned n) {
    return {((n & 1) != 0) != cosine, cosine ? n == 1 || n == 2 : n >= 2};
}

// The accurate evaluation of sin x or cos x (cosine) and of tan x, for x > 0, finite: where the fast one
// below cannot tell the rounding, and for arguments beyond its domain.
double Accurate(double x, bool cosine) {
    const Reduced reduced = Reduce(x);
    const Kernel k = KernelOf(reduced.R);
    const QuadrantRule rule = RuleOf(cosine, reduced.N);
    const double value = Total(rule.FromCos ? CosOf(k) : SinOf(k));
    return rule.Negated ? -value : value;
}

double AccurateTan(double x) {
    const Reduced reduced = Reduce(x);
    const Kernel k = KernelOf(reduced.R);
    const DoubleDouble sin = SinOf(k);
    const DoubleDouble cos = CosOf(k);
    return (reduced.N & 1) == 0 ? Total(Divided(sin, cos)) : -Total(Divided(cos, sin));
}

// The fast evaluation, for 0 < x < 2^10: the same reduction and table with the series in plain doubles, to
// a relative error below about 2^-64, and the rounding taken only where that error cannot change it (Ziv's
// test); elsewhere, about one argument in a thousand, the accurate evaluation decides. Its parts:
// r = n pi/2 + j/64 + th + tl, S = sin th - th and C = cos th - 1; Ok is false where r is within 2^-20 of 0
// (there the two-part reduction loses its precision).
struct FastKernel {
    bool Ok = false;
    unsigned N = 0;
    DoubleDouble Sa;
    DoubleDouble Ca;
    double Th = 0.0;
    double Tl = 0.0;
    double S = 0.0;
    double C = 0.0;
};

constexpr double FastLimit = 0x1p10; // k * P2 below 2^-24, so y1 - k * P2 is a fast two-sum
constexpr double FastBound = 0x1p-62;

Inline FastKernel FastKernelOf(double x) {
    FastKernel f;
    double rh = x;
    double rl = 0.0;
    if (x > PiOver2Hi / 2.0) {
        const double k = (x * TwoOverPi + Shifter) - Shifter;
        const double y1 = x - k * PiOver2Part1;
        const double w = k * PiOver2Part2;
        rh = y1 - w;
        if (std::fabs(rh) < 0x1p-20) {
            return f;
        }
        rl = ((y1 - rh) - w) - k * PiOver2Part3;
        f.N = static_cast<unsigned>(static_cast<std::int64_t>(k) & 3);
    }
    const double j = (rh * 64.0 + Shifter) - Shifter;
    f.Th = rh - j / 64.0; // exact (Sterbenz, or j is 0)
    f.Tl = rl;
    const double t2 = f.Th * f.Th;
    f.S = f.Th * t2 * (MinusSixthHi + t2 * (Sin2 + t2 * Sin3));
    f.C = t2 * (-0.5 + t2 * (Cos2 + t2 * Cos3));
    const bool negative = j < 0.0;
    const double* row = SinCosTable[static_cast<int>(negative ? -j : j)];
    f.Sa = negative ? DoubleDouble{-row[0], -row[1]} : DoubleDouble{row[0], row[1]};
    f.Ca = {row[2], row[3]};
    f.Ok = true;
    return f;
}

// x (1 + C - th tl) + y (th + S + tl): sin r for (x, y) = (sin(j/64), cos(j/64)), cos r for (cos(j/64),
// -sin(j/64)); x + y th exactly, the rest in plain doubles.
Inline DoubleDouble FastCombine(const FastKernel& f, DoubleDouble x, DoubleDouble y) {
    const DoubleDouble yt = ExactProduct(y.hi, f.Th);
    const DoubleDouble sum = TwoSum(x.hi, yt.hi);
    const double rest = x.lo + y.lo * f.Th + x.hi * (f.C - f.Th * f.Tl) + y.hi * (f.S + f.Tl);
    return {sum.hi, sum.lo + (yt.lo + rest)};
}

Inline DoubleDouble FastSinOf(const FastKernel& f) {
    return FastCombine(f, f.Sa, f.Ca);
}

Inline DoubleDouble FastCosOf(const FastKernel& f) {
    return FastCombine(f, f.Ca, {-f.Sa.hi, -f.Sa.lo});
}

// Whether v's rounding is the same at both ends of v +- bound |v.hi|; then value holds it.
Inline bool SurelyRounded(DoubleDouble v, double bound, double& value) {
    const double error = bound * std::fabs(v.hi);
    value = v.hi + v.lo;
    return v.hi + (v.lo - error) == v.hi + (v.lo + error);
}

// sin x or cos x (cosine) from v, the fast evaluation of the one of sin r and cos r that rule names, where
// Ziv's test passes; else from the accurate evaluation.
Inline double Chosen(double x, bool cosine, QuadrantRule rule, DoubleDouble v) {
    double value = 0.0;
    if (!SurelyRounded(v, FastBound, value)) {
        return Accurate(x, cosine);
    }
    return rule.Negated ? -value : value;
}

// Below these, the correctly rounded value is x itself (sin, tan, atan) or 1 (cos): the next term is less
// than half an ulp.
constexpr double Tiny = 0x1p-27;

// The sine, cosine and tangent of one x > 0, finite, from one reduction, each exactly what the accurate
// evaluation would give wherever Ziv's test passes, and from it elsewhere.
template <bool WithTan> Inline SinCosTan ThreeOf(double x) {
    SinCosTan out;
    const FastKernel f = x < FastLimit ? FastKernelOf(x) : FastKernel{};
    if (!f.Ok) {
        out.Sin = Accurate(x, false);
        out.Cos = Accurate(x, true);
        out.Tan = WithTan ? AccurateTan(x) : 0.0;
        return out;
    }
    const DoubleDouble sin = FastSinOf(f);
    const DoubleDouble cos = FastCosOf(f);
    const QuadrantRule sinRule = RuleOf(false, f.N);
    const QuadrantRule cosRule = RuleOf(true, f.N);
    out.Sin = Chosen(x, false, sinRule, sinRule.FromCos ? cos : sin);
    out.Cos = Chosen(x, true, cosRule, cosRule.FromCos ? cos : sin);
    if (WithTan) {
        const bool odd = (f.N & 1) != 0;
        const DoubleDouble n = odd ? FastTwoSum(cos.hi, cos.lo) : FastTwoSum(sin.hi, sin.lo);
        const DoubleDouble d = odd ? FastTwoSum(-sin.hi, -sin.lo) : FastTwoSum(cos.hi, cos.lo);
        double value = 0.0;
        out.Tan = SurelyRounded(Divided(n, d), 2.0 * FastBound, value) ? value : AccurateTan(x);
    }
    return out;
}

// The three of any x, with the signs of odd and even functions and the values of NaN, infinities and tiny
// arguments.
template <bool WithTan> Inline SinCosTan SignedThreeOf(double x) {
    const double ax = std::fabs(x);
    if (ax < Tiny) {
        return {x, 1.0, x};
    }
    if (!std::isfinite(x)) {
        return {x - x, x - x, x - x};
    }
    SinCosTan out = ThreeOf<WithTan>(ax);
    if (x < 0.0) {
        out.Sin = -out.Sin;
        out.Tan = -out.Tan;
    }
    return out;
}

// sin x or cos x (Cosine) of any x.
template <bool Cosine> Inline double SignedOneOf(double x) {
    const double ax = std::fabs(x);
    if (ax < Tiny) {
        return Cosine ? 1.0 : x;
    }
    if (!std::isfinite(x)) {
        return x - x;
    }
    const FastKernel f = ax < FastLimit ? FastKernelOf(ax) : FastKernel{};
    const QuadrantRule rule = RuleOf(Cosine, f.N);
    const double value =
        f.Ok ? Chosen(ax, Cosine, rule, rule.FromCos ? FastCosOf(f) : FastSinOf(f)) : Accurate(ax, Cosine);
    return !Cosine && x < 0.0 ? -value : value;
}

#undef Inline

} // namespace

HTE_POWERS_CLONES double Sin(double x) {
    return SignedOneOf<false>(x);
}

HTE_POWERS_CLONES double Cos(double x) {
    return SignedOneOf<true>(x);
}

HTE_POWERS_CLONES double Tan(double x) {
    return SignedThreeOf<true>(x).Tan;
}

HTE_POWERS_CLONES SinCos SinCosOf(double x) {
    const SinCosTan three = SignedThreeOf<false>(x);
    return {three.Sin, three.Cos};
}

HTE_POWERS_CLONES SinCosTan SinCosTanOf(double x) {
    return SignedThreeOf<true>(x);
}

// atan y = atan(j/64) + atan v, v = (y - j/64) / (1 + y j/64), |v| <= 1/128, for 0 <= y <= 1; above 1,
// atan y = pi/2 - atan(1/y). atan v = v - v^3/3 + v^5 A2 + ..., first in plain doubles but v, to a relative
// error below about 2^-66, and where Ziv's test cannot tell the rounding with -v^3/3 in (hi, lo) too.
HTE_POWERS_CLONES double Atan(double x) {
    const double ax = std::fabs(x);
    if (ax < Tiny || std::isnan(x)) {
        return x;
    }
    if (ax > 0x1p60) { // pi/2 - 1/x, and the 1/x^3 term far below the last place
        return std::copysign(PiOver2Hi + (PiOver2Lo - 1.0 / ax), x);
    }
    const bool inverted = ax > 1.0;
    DoubleDouble y{ax, 0.0};
    if (inverted) {
        y.hi = 1.0 / ax;
        const DoubleDouble p = ExactProduct(y.hi, ax);
        y.lo = ((1.0 - p.hi) - p.lo) * y.hi;
    }
    const double j = (y.hi * 64.0 + Shifter) - Shifter;
    const double b = j / 64.0;
    const DoubleDouble numerator{y.hi - b, y.lo}; // y.hi - b exact (Sterbenz, or j is 0)
    const DoubleDouble yb = ExactProduct(y.hi, b);
    DoubleDouble denominator = FastTwoSum(1.0, yb.hi);
    denominator.lo += yb.lo + y.lo * b;
    // v to about 2^-104: its high part from the reciprocal, the residual computed exactly.
    const double reciprocal = 1.0 / denominator.hi;
    const double vh = numerator.hi * reciprocal;
    const DoubleDouble q = ExactProduct(vh, denominator.hi);
    const double vl = (((numerator.hi - q.hi) - q.lo) + numerator.lo - vh * denominator.lo) * reciprocal;
    const double* row = AtanTable[static_cast<int>(j)];
    // atan(j/64) + atan v, and pi/2 less that above 1, from atan v = hi + lo.
    const auto finish = [&](double hi, double lo) {
        const DoubleDouble sum = TwoSum(row[0], hi);
        DoubleDouble value{sum.hi, sum.lo + (row[1] + lo)};
        if (inverted) {
            const DoubleDouble difference = TwoSum(PiOver2Hi, -value.hi);
            value = {difference.hi, difference.lo + (PiOver2Lo - value.lo)};
        }
        return value;
    };

    const double w2 = vh * vh;
    const double series = vh * w2 * (MinusThirdHi + w2 * (Atan2 + w2 * (Atan3 + w2 * Atan4)));
    double result = 0.0;
    if (!SurelyRounded(finish(vh, vl + series), FastBound, result)) {
        const SquareAndCubeTerm leading = SquareAndCubeTimes(vh, vl, MinusThirdHi, MinusThirdLo);
        const DoubleDouble w = leading.Square; // v^2
        const DoubleDouble third = leading.Term;
        const double tail = vh * (w.hi * w.hi) * (Atan2 + w.hi * (Atan3 + w.hi * (Atan4 + w.hi * Atan5)));
        const DoubleDouble v0 = TwoSum(vh, third.hi);
        result = Total(finish(v0.hi, v0.lo + (vl + (third.lo + tail))));
    }
    return x < 0.0 ? -result : result;
}

HTE_POWERS_CLONES double Hypot(double x, double y) {
    double ax = std::fabs(x);
    double ay = std::fabs(y);
    if (std::isinf(ax) || std::isinf(ay)) {
        return std::numeric_limits<double>::infinity();
    }
    if (std::isnan(ax) || std::isnan(ay)) {
        return ax + ay;
    }
    if (ax < ay) {
        std::swap(ax, ay);
    }
    if (ay == 0.0) {
        return ax;
    }
    if (ax > 0x1p60 * ay) {
        return ax; // sqrt(1 + (y/x)^2) is 1 + less than 2^-121
    }
    // Scaled by a power of two, which changes no bit of the arithmetic, so that no square can overflow or
    // leave the normal range; the result may round a second time only where it is subnormal itself.
    const double scale = std::ldexp(1.0, std::ilogb(ax));
    ax /= scale;
    ay /= scale;
    const DoubleDouble xx = ExactProduct(ax, ax);
    const DoubleDouble yy = ExactProduct(ay, ay);
    const DoubleDouble sum = TwoSum(xx.hi, yy.hi);
    const double lo = sum.lo + (xx.lo + yy.lo);
    const double root = std::sqrt(sum.hi);
    const DoubleDouble square = ExactProduct(root, root);
    const double correction = (((sum.hi - square.hi) - square.lo) + lo) / (2.0 * root);
    return (root + correction) * scale;
}

} // namespace hte::geodesy
