#pragma once

// Eight-lane double vectors and the few curves the engine evaluates on them (sine, exp(x) - 1, tanh,
// x^(-1/4), 1/x, 10^x), written once with the compiler's vector extensions and compiled once per instruction
// set (AVX-512, AVX2 + FMA, baseline SSE2): the compiler maps a vector onto one, two or four registers.
//
// Included only by the per-instruction-set translation units: everything here has internal linkage, so
// no copy compiled for a newer instruction set can ever be picked by the linker for older code.
//
// Accuracy: each curve is within a few units in the last place of the correctly rounded result
// (Cody-Waite argument reduction, Taylor polynomials carried past double precision on the reduced
// range), which keeps the engine's output on the plain scalar arithmetic far inside 1e-9.

#include <cstdint>
#include <cstring>

namespace
{
typedef double v8d __attribute__((vector_size(64)));
typedef double v4d __attribute__((vector_size(32)));
typedef double v2d __attribute__((vector_size(16)));
typedef float v8f __attribute__((vector_size(32)));
typedef std::int64_t v8l __attribute__((vector_size(64)));
typedef std::int64_t v4l __attribute__((vector_size(32)));
typedef std::int64_t v2l __attribute__((vector_size(16)));

inline v8d charger8(const double* p) noexcept
{
    v8d v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline v4d charger4(const double* p) noexcept
{
    v4d v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline v2d charger2(const double* p) noexcept
{
    v2d v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline v8d chargerFlottants(const float* p) noexcept
{
    v8f v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, v8d);
}
inline void stocker(double* p, v8d v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}
inline void stocker(double* p, v4d v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}
inline void stocker(double* p, v2d v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}

// Every lane set to x. Always written out lane by lane: GCC lowers a scalar operand of a vector wider
// than the target's registers (v8d under AVX2 or SSE2, v4d under SSE2) through eight stores to the
// stack and overlapping reloads, which stall on store forwarding; this form becomes one broadcast.
// So the engine's vector code never mixes a scalar into a vector operation: it broadcasts first.
inline v8d diffuser(double x) noexcept
{
    return v8d{x, x, x, x, x, x, x, x};
}
inline v4d diffuser4(double x) noexcept
{
    return v4d{x, x, x, x};
}
inline v2d diffuser2(double x) noexcept
{
    return v2d{x, x};
}
inline v8l diffuserEntier(std::int64_t x) noexcept
{
    return v8l{x, x, x, x, x, x, x, x};
}

inline v4d basse(v8d v) noexcept
{
    return __builtin_shufflevector(v, v, 0, 1, 2, 3);
}
inline v4d haute(v8d v) noexcept
{
    return __builtin_shufflevector(v, v, 4, 5, 6, 7);
}
inline v2d basse(v4d v) noexcept
{
    return __builtin_shufflevector(v, v, 0, 1);
}
inline v2d haute(v4d v) noexcept
{
    return __builtin_shufflevector(v, v, 2, 3);
}

// Stereo pairs: the (left, right) pair k of a vector, and vectors assembled from pairs. Every shuffle
// of the loop moves whole pairs; without AVX-512, where a v8d spans several registers, they are
// written as moves of pairs, which GCC keeps in registers (its own lowering of a general shuffle of
// so wide a vector goes through the general-purpose registers).
template <int K> inline v2d paire(v8d v) noexcept
{
    return __builtin_shufflevector(v, v, 2 * K, 2 * K + 1);
}
template <int K> inline v2d paire(v4d v) noexcept
{
    return __builtin_shufflevector(v, v, 2 * K, 2 * K + 1);
}
inline v4d joindre(v2d a, v2d b) noexcept
{
    return __builtin_shufflevector(a, b, 0, 1, 2, 3);
}
inline v8d joindre(v2d a, v2d b, v2d c, v2d d) noexcept
{
    return __builtin_shufflevector(joindre(a, b), joindre(c, d), 0, 1, 2, 3, 4, 5, 6, 7);
}
// Pairs K … K + 3 of the eight pairs of a then b.
template <int K> inline v8d decaler(v8d a, v8d b) noexcept
{
#if defined(__AVX512F__)
    return __builtin_shufflevector(a, b, 2 * K, 2 * K + 1, 2 * K + 2, 2 * K + 3, 2 * K + 4, 2 * K + 5,
                                   2 * K + 6, 2 * K + 7);
#else
    const v2d p[8] = {paire<0>(a), paire<1>(a), paire<2>(a), paire<3>(a),
                      paire<0>(b), paire<1>(b), paire<2>(b), paire<3>(b)};
    return joindre(p[K], p[K + 1], p[K + 2], p[K + 3]);
#endif
}

// Sum of the four instants of a vector laid out (left, right) × 4: the left and the right sums.
inline v2d sommePaires(v8d v) noexcept
{
    const v4d q = basse(v) + haute(v);
    return basse(q) + haute(q);
}

inline double somme(v8d v) noexcept
{
    const v2d p = sommePaires(v);
    return p[0] + p[1];
}

// The bits of a vector of doubles as 64-bit integers and back. A plain cast does the same, but GCC
// converts a vector wider than the registers through the stack in 64-bit pieces; going through halves
// the width of a register keeps it in registers (a no-op where the whole vector fits one register).
inline v2l enBits(v2d v) noexcept
{
    return (v2l)v;
}
inline v2d enDoubles(v2l v) noexcept
{
    return (v2d)v;
}
inline v4l enBits(v4d v) noexcept
{
#if defined(__AVX__)
    return (v4l)v;
#else
    return __builtin_shufflevector((v2l)basse(v), (v2l)haute(v), 0, 1, 2, 3);
#endif
}
inline v4d enDoubles(v4l v) noexcept
{
#if defined(__AVX__)
    return (v4d)v;
#else
    return __builtin_shufflevector((v2d)__builtin_shufflevector(v, v, 0, 1),
                                   (v2d)__builtin_shufflevector(v, v, 2, 3), 0, 1, 2, 3);
#endif
}
inline v8l enBits(v8d v) noexcept
{
#if defined(__AVX512F__)
    return (v8l)v;
#else
    return __builtin_shufflevector(enBits(basse(v)), enBits(haute(v)), 0, 1, 2, 3, 4, 5, 6, 7);
#endif
}
inline v8d enDoubles(v8l v) noexcept
{
#if defined(__AVX512F__)
    return (v8d)v;
#else
    return __builtin_shufflevector(enDoubles(__builtin_shufflevector(v, v, 0, 1, 2, 3)),
                                   enDoubles(__builtin_shufflevector(v, v, 4, 5, 6, 7)), 0, 1, 2, 3, 4, 5, 6,
                                   7);
#endif
}

// The curves below are written for a vector of any width V (v2d, v4d or v8d). With AVX2 the saturation
// and the oscillators run them on vectors one register wide (`Registre`): there every lane-wise select,
// bit operation and shift is one instruction, where on a v8d spanning two registers GCC takes some of
// them apart lane by lane through the stack.
template <typename V> using EntiersDe = decltype(enBits(V{}));

template <typename V> inline V tous(double x) noexcept
{
    if constexpr (sizeof(V) == sizeof(v8d))
        return diffuser(x);
    else if constexpr (sizeof(V) == sizeof(v4d))
        return diffuser4(x);
    else
        return diffuser2(x);
}
template <typename L> inline L tousEntiers(std::int64_t x) noexcept
{
    if constexpr (sizeof(L) == sizeof(v8l))
        return diffuserEntier(x);
    else if constexpr (sizeof(L) == sizeof(v4l))
        return v4l{x, x, x, x};
    else
        return v2l{x, x};
}

// With AVX2 the Newton forms of 1/d and x^(-1/4) below, in fused multiply-adds, cost less than the
// divider's square roots and divisions (each ties the divider up for 8 to 16 cycles). The x86-64
// baseline has no fused multiply-add, and with AVX-512 they measured no faster: both keep the divider.
#if defined(__FMA__) && !defined(__AVX512F__)
#define NEWTON_SATURATION 1
#else
#define NEWTON_SATURATION 0
#endif

template <typename V> inline V racine(V v) noexcept
{
    V r;
    for (int i = 0; i < static_cast<int>(sizeof(V) / sizeof(double)); ++i)
        r[i] = __builtin_sqrt(v[i]);
    return r;
}

// AVX2 evaluates the saturation's curves in v4d halves. AVX-512 holds a v8d in one register; the x86-64
// baseline keeps v8d too: there GCC already splits the arithmetic into pairs, and evaluating pair by
// pair measured slower.
#if defined(__AVX__) && !defined(__AVX512F__)
typedef v4d Registre;
#else
typedef v8d Registre;
#endif

// f applied to each `Registre`-wide piece of v, the results put back together in order.
template <typename F> inline v8d parRegistres(v8d v, F f) noexcept
{
    if constexpr (sizeof(Registre) == sizeof(v8d))
        return f(v);
    else
        return __builtin_shufflevector(f(basse(v)), f(haute(v)), 0, 1, 2, 3, 4, 5, 6, 7);
}

template <typename V> inline V absolu(V v) noexcept
{
    using L = EntiersDe<V>;
    return enDoubles(enBits(v) & tousEntiers<L>(INT64_MAX));
}

inline v2d absolu2(v2d v) noexcept
{
    return absolu(v);
}

template <typename V> inline V signeDe(V magnitude, V signe) noexcept
{
    using L = EntiersDe<V>;
    return enDoubles(enBits(magnitude) | (enBits(signe) & tousEntiers<L>(INT64_MIN)));
}

template <typename V> inline V minimum(V a, V b) noexcept
{
    return a < b ? a : b;
}
inline v8d maximum8(v8d a, v8d b) noexcept
{
    return a > b ? a : b;
}

// True when every lane is below `seuil`: the largest lane, found by halving, against the bound. (Only
// used to pick between two evaluations of the same curve; a NaN lane gives NaN through either.)
inline bool toutesInferieures(v8d v, double seuil) noexcept
{
    const v4d q = basse(v) > haute(v) ? basse(v) : haute(v);
    const v2d d = basse(q) > haute(q) ? basse(q) : haute(q);
    return d[0] < seuil && d[1] < seuil;
}

// Round to the nearest integer by the 1.5 × 2^52 shift: `n` receives the integer as a double and the
// return value the same integer as a 64-bit lane. Valid for |x| < 2^51.
constexpr double DECALAGE = 6755399441055744.0; // 1.5 × 2^52
template <typename V> inline EntiersDe<V> arrondir(V x, V& n) noexcept
{
    const V decalage = tous<V>(DECALAGE);
    const V k = x + decalage;
    n = k - decalage;
    return enBits(k) - enBits(decalage);
}

// 2^n for integer lanes -1022 <= n <= 1023, built directly in the exponent field.
template <typename L> inline auto deuxPuissance(L n) noexcept
{
    return enDoubles((n + tousEntiers<L>(1023)) << tousEntiers<L>(52));
}

// Taylor polynomial of e^r - 1 for |r| <= ln 2 / 2, through r^13 (the next term is below 4e-18 of r).
template <typename V> inline V expm1Reduit(V r) noexcept
{
    constexpr double C[12] = {1.0 / 2,       1.0 / 6,        1.0 / 24,        1.0 / 120,
                              1.0 / 720,     1.0 / 5040,     1.0 / 40320,     1.0 / 362880,
                              1.0 / 3628800, 1.0 / 39916800, 1.0 / 479001600, 1.0 / 6227020800};
    // Estrin's scheme: a short chain of dependent multiply-adds.
    const V r2 = r * r;
    const V r4 = r2 * r2;
    const V r8 = r4 * r4;
    const V p = ((C[0] + C[1] * r) + r2 * (C[2] + C[3] * r)) +
                r4 * ((C[4] + C[5] * r) + r2 * (C[6] + C[7] * r)) +
                r8 * ((C[8] + C[9] * r) + r2 * (C[10] + C[11] * r));
    return r + r2 * p;
}

// ln 2 split so that n × LN2_HAUT is exact for the |n| < 2^20 used here.
constexpr double LN2_HAUT = 6.93147180369123816490e-01;
constexpr double LN2_BAS = 1.90821492927058770002e-10;
constexpr double INV_LN2 = 1.44269504088896338700e+00;

// e^x - 1 for -80 <= x <= 0, accurate relative to the result (no cancellation near 0).
template <typename V> inline V expm1Negatif(V x) noexcept
{
    V n;
    const auto ni = arrondir(x * INV_LN2, n);
    const V r = (x - n * LN2_HAUT) - n * LN2_BAS;
    const V p = expm1Reduit(r);
    const V e = deuxPuissance(ni);
    return e * p + (e - 1.0);
}

// 1 / d for 1 <= d <= 2 with multiply-adds only (a vector division occupies the divider for 8 to 16
// cycles): the line 24/17 − 8/17 d is within 1/17 of 1/d, and each Newton step y + y (1 − d y) squares
// that error: 1/17, 3.5e-3, 1.2e-5, 1.4e-10, then 2e-20, below the rounding of the last step (within an
// ulp or two of the quotient).
template <typename V> inline V inverseUnDeux(V d) noexcept
{
    V y = tous<V>(24.0 / 17.0) - tous<V>(8.0 / 17.0) * d;
    for (int i = 0; i < 4; ++i)
        y += y * (tous<V>(1.0) - d * y);
    return y;
}

// x^(-1/4) for 1 <= x <= 1e300 with multiply-adds only (the two square roots and the division it
// replaces queue on the divider). The seed shifts the exponent field: bits(x^(-1/4)) is about
// 5/4 × bits(1) − bits(x) / 4, within 3.2 % with the constant lowered by 31 × 2^43 (searched over
// the four octaves the shift cycles through). Each Newton step y (5 − x y^4) / 4 takes a relative error
// e to −2.5 e²: 3.2e-2, 2.5e-3, 1.6e-5, 6.4e-10, then 1e-18, below the rounding of the last step
// (within 2 ulps of the correctly rounded value over the whole range).
template <typename V> inline V puissanceMoinsQuart(V x) noexcept
{
    using L = EntiersDe<V>;
    constexpr std::int64_t GRAINE =
        static_cast<std::int64_t>(1.25 * 1023.0 * 4503599627370496.0) - 31 * (std::int64_t{1} << 43);
    V y = enDoubles(tousEntiers<L>(GRAINE) - (enBits(x) >> tousEntiers<L>(2)));
    for (int i = 0; i < 4; ++i)
    {
        const V y2 = y * y;
        y += y * (tous<V>(0.25) - tous<V>(0.25) * x * (y2 * y2));
    }
    return y;
}

// tanh(x) = -(e^(-2|x|) - 1) / (e^(-2|x|) + 1), with the sign of x. Past |x| = 40 tanh is 1 to the last
// bit; the bound keeps 2^n representable. The denominator lies in [1, 2].
template <typename V> inline V tangenteHyp(V x) noexcept
{
    const V a = minimum(absolu(x), tous<V>(40.0));
    const V em = expm1Negatif(-2.0 * a);
#if NEWTON_SATURATION
    return signeDe(-em * inverseUnDeux(2.0 + em), x);
#else
    return signeDe(-em / (2.0 + em), x);
#endif
}

// 10^x for -300 <= x <= 300: x = n log10(2) + r, 10^x = 2^n e^(r ln 10).
inline v8d exp10(v8d x) noexcept
{
    constexpr double LOG2_10 = 3.32192809488736218171e+00;
    constexpr double LG2_HAUT = 3.01029995663611771306e-01; // log10(2), split for exact n × high part
    constexpr double LG2_BAS = 3.69423907715893078616e-13;
    constexpr double LN10 = 2.30258509299404568402e+00;
    v8d n;
    const v8l ni = arrondir(x * LOG2_10, n);
    const v8d r = ((x - n * LG2_HAUT) - n * LG2_BAS) * LN10;
    return deuxPuissance(ni) * (1.0 + expm1Reduit(r));
}

// sin(x) and cos(x) for 0 <= x < 2^20, from one argument reduction.
template <typename V> inline void sinusCosinus(V x, V& sinus, V& cosinus) noexcept
{
    constexpr double DEUX_SUR_PI = 6.36619772367581382433e-01;
    constexpr double PI_2_HAUT = 1.57079632673412561417e+00; // π/2 split: n × high part is exact
    constexpr double PI_2_BAS = 6.07710050650619224932e-11;
    V n;
    const auto quadrant = arrondir(x * DEUX_SUR_PI, n) & 3;
    const V r = (x - n * PI_2_HAUT) - n * PI_2_BAS; // |r| <= π/4
    const V r2 = r * r;
    const V r4 = r2 * r2;
    // Taylor series of sin and cos on |r| <= π/4, through r^17 and r^18 (next terms below 1e-19),
    // in Estrin's scheme.
    constexpr double S[8] = {-1.0 / 6,        1.0 / 120,        -1.0 / 5040,          1.0 / 362880,
                             -1.0 / 39916800, 1.0 / 6227020800, -1.0 / 1307674368000, 1.0 / 355687428096000};
    constexpr double C[9] = {-1.0 / 2,
                             1.0 / 24,
                             -1.0 / 720,
                             1.0 / 40320,
                             -1.0 / 3628800,
                             1.0 / 479001600,
                             -1.0 / 87178291200,
                             1.0 / 20922789888000,
                             -1.0 / 6402373705728000};
    const V r8 = r4 * r4;
    const V ps =
        ((S[0] + S[1] * r2) + r4 * (S[2] + S[3] * r2)) + r8 * ((S[4] + S[5] * r2) + r4 * (S[6] + S[7] * r2));
    const V pc = ((C[0] + C[1] * r2) + r4 * (C[2] + C[3] * r2)) +
                 r8 * (((C[4] + C[5] * r2) + r4 * (C[6] + C[7] * r2)) + r8 * C[8]);
    const V s = r + (r * r2) * ps;
    const V c = 1.0 + r2 * pc;
    // Quadrant q: sin = (s, c, -s, -c)[q], cos = (c, -s, -c, s)[q].
    const V sq = (quadrant & 1) != 0 ? c : s;
    const V cq = (quadrant & 1) != 0 ? s : c;
    sinus = (quadrant & 2) != 0 ? -sq : sq;
    cosinus = ((quadrant + 1) & 2) != 0 ? -cq : cq;
}

// The same on eight lanes, one register-wide piece at a time (the quadrant selects stay in registers).
inline void sinusCosinus8(v8d x, v8d& sinus, v8d& cosinus) noexcept
{
    constexpr int N = sizeof(Registre) / sizeof(double);
    double xs[8], ss[8], cs[8];
    stocker(xs, x);
    for (int k = 0; k < 8; k += N)
    {
        Registre xr, sr, cr;
        std::memcpy(&xr, xs + k, sizeof xr);
        sinusCosinus(xr, sr, cr);
        std::memcpy(ss + k, &sr, sizeof sr);
        std::memcpy(cs + k, &cr, sizeof cr);
    }
    sinus = charger8(ss);
    cosinus = charger8(cs);
}
} // namespace
