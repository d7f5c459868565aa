// The engine's per-sample loop, compiled once per instruction set: BoucleGenerique.cpp,
// BoucleAvx2.cpp and BoucleAvx512.cpp define JEU_BOUCLE and include this file. Everything but the
// explicit instantiations at the end has internal linkage (see Vecteurs.h).
//
// Per slice of up to 256 samples:
//   1. the ducking chain (detector, depth, echo gain) for the whole slice: it depends on the input and
//      the ducking amount only, never on the loop, so its 10^x run eight samples at a time;
//   2. the oscillators and the random drift for the whole slice, their sines eight at a time;
//   3. the loop: settings glide, echo-time change, reads, feed, filters, output; what enters the lines
//      waits, and the 8× saturation of both lines runs over runs of up to SURECH_BLOC samples
//      (SurechStereo.h) before their values are written, always before a read could reach them. When
//      nothing glides and the echoes are longer than the slice (the usual case), the reads, the feed and
//      filters, and the outputs each run over the whole slice in turn (boucleReglee); otherwise sample
//      by sample.
// Every value is the one the plain scalar arithmetic gives; only sums are regrouped (vector lanes,
// several accumulators) and curves evaluated by Vecteurs.h, within a few units in the last place.

#include "Moteur.h"

#include "Noyau.h"
#include "Vecteurs.h"

#include <cmath>

namespace delai
{
namespace
{
constexpr double PI = 3.14159265358979323846;
constexpr double DEUX_PI = 2.0 * PI;
constexpr double SEUIL_LIMITEUR = 0.9; // the echoes bend above 0.9 toward a ceiling of 1
constexpr double GENOU_LIMITEUR = 1.0 - SEUIL_LIMITEUR;

inline double minimum(double a, double b) noexcept
{
    return b < a ? b : a;
}
inline double maximum(double a, double b) noexcept
{
    return b > a ? b : a;
}
inline double borne(double v, double bas, double haut) noexcept
{
    return v < bas ? bas : (haut < v ? haut : v);
}
inline v2d maximum2(v2d a, v2d b) noexcept
{
    return a > b ? a : b;
}
inline double fini(double x) noexcept
{
    return __builtin_isfinite(x) ? x : 0.0;
}

inline double limiter(double v) noexcept
{
    const double m = __builtin_fabs(v);
    if (m <= SEUIL_LIMITEUR) return v;
    return __builtin_copysign(
        SEUIL_LIMITEUR + GENOU_LIMITEUR * std::tanh((m - SEUIL_LIMITEUR) / GENOU_LIMITEUR), v);
}

inline double tirer(std::uint32_t& etat) noexcept
{
    etat = etat * 1664525u + 1013904223u;
    return static_cast<double>(etat >> 8) * (1.0 / 8388608.0) - 1.0;
}

// One step of the trapezoidal state-variable filter (Filtre.h) on both lines at once (same
// coefficients, states z1 and z2 per line), high-pass or low-pass output.
template <bool PASSE_HAUT> inline v2d svf(const CoefsSvf& c, v2d& z1, v2d& z2, v2d x0) noexcept
{
    if (c.passeTout) // the high cut at "Off": states held at a pass-through's (Filtre.h)
    {
        z1 = v2d{};
        z2 = v2d{};
        return PASSE_HAUT ? v2d{} : x0;
    }
    const v2d y3 = x0 - z2;
    const v2d a1 = diffuser2(c.a1), a2 = diffuser2(c.a2), a3 = diffuser2(c.a3);
    const v2d y1 = a1 * z1 + a2 * y3;
    const v2d y2 = z2 + a2 * z1 + a3 * y3;
    z1 = diffuser2(2.0) * y1 - z1;
    z2 = diffuser2(2.0) * y2 - z2;
    // Decayed states are zeroed: no denormals in a silent loop.
    z1 = absolu2(z1) < diffuser2(1e-30) ? v2d{} : z1;
    z2 = absolu2(z2) < diffuser2(1e-30) ? v2d{} : z2;
    return PASSE_HAUT ? x0 - diffuser2(c.k) * y1 - y2 : y2;
}

// One vector register of the instruction set: the filters of the cascade are written on it directly,
// since arrays of wider vectors (a v8d spans two AVX2 or four SSE2 registers) go through the stack.
#if defined(__AVX512F__)
typedef v8d Natif;
#elif defined(__AVX__)
typedef v4d Natif;
#else
typedef v2d Natif;
#endif
constexpr int LARGEUR_NATIVE = static_cast<int>(sizeof(Natif) / sizeof(double));

inline Natif chargerNatif(const double* p) noexcept
{
    Natif v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void stockerNatif(double* p, Natif v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}

// One filter of the cascade over consecutive outputs of both lines: y[d] = Σ c[k] × x[d − 2k] for the
// doubles d = 0 … 2n − 1 (n stereo pairs, left and right alternating), k = 0 … T − 1, `x` pointing at
// output 0's own instant with its history before it, in the single-channel stage's order. Without fused
// multiply-adds (the x86-64 baseline) the designs' linear phase (c[k] = c[T − 1 − k], to the bit:
// DemiBande.cpp) is used instead: the inputs under equal taps are added first and each tap multiplies
// once, y[d] = Σ c[k] × (x[d − 2k] + x[d − 2(T − 1 − k)]) for k < T / 2, three operations per pair of
// taps instead of four; the sums then differ from the single-channel order by rounding only (a few
// units in the last place). With fused multiply-adds that form measured slower on AVX2 (0.78–0.86×)
// and no faster on AVX-512. ARM processors (no __FMA__; NEON, two lanes) take the folded form:
// checked for the same output there, not measured for speed.
// The outputs are computed by groups of four pairs (the last group's extra lanes are computed and
// dropped: every history has room for them). Eight accumulators side by side keep eight chains of
// additions in flight, enough for the arithmetic units, each lane an independent output. The baseline
// keeps four: GCC carries the loaded inputs from one tap to the next in registers (the windows of
// neighbouring accumulators overlap), and with eight its sixteen registers overflow into the stack,
// the accumulators included.
template <int T> inline void filtrer(const double (&c)[T], const double* x, int n, double* y) noexcept
{
    static_assert(T % 2 == 0, "the side taps of a half-band design come in symmetric pairs");
#if defined(__FMA__)
    constexpr bool PLIE = false;
#else
    constexpr bool PLIE = true;
#endif
    constexpr int K = PLIE ? T / 2 : T;
    constexpr int W = LARGEUR_NATIVE;
    constexpr int A = W == 2 ? 4 : 8;
    const double* const loin = x - 2 * (T - 1); // output 0's oldest input
    // What tap k multiplies for the output at double o: its input, or the two under equal taps.
    auto sousPrise = [=](int o, int k) noexcept
    {
        Natif v = chargerNatif(x + o - 2 * k);
        if constexpr (PLIE) v += chargerNatif(loin + o + 2 * k);
        return v;
    };
    const int total = 8 * ((n + 3) / 4);
    int d = 0;
    for (; d + A * W <= total; d += A * W)
    {
        Natif acc[A] = {};
        for (int k = 0; k < K; ++k)
        {
            const Natif h = tous<Natif>(c[k]);
#pragma GCC unroll 8
            for (int a = 0; a < A; ++a)
                acc[a] += h * sousPrise(d + a * W, k);
        }
#pragma GCC unroll 8
        for (int a = 0; a < A; ++a)
            stockerNatif(y + d + a * W, acc[a]);
    }
    for (; d < total; d += W)
    {
        Natif acc = {};
        for (int k = 0; k < K; ++k)
            acc += tous<Natif>(c[k]) * sousPrise(d, k);
        stockerNatif(y + d, acc);
    }
}

// One interpolator of the cascade over a run: `n` input pairs at `x` give 2n output pairs at `y`, in
// time order: for each input the sum over the side taps, then the input `centre` steps back (the centre
// tap 0.5 times the interpolation gain 2). `tampon` holds the sums (room for n + 3 pairs).
template <int T>
inline void interpoler(const double (&c)[T], int centre, const double* x, int n, double* y,
                       double* tampon) noexcept
{
    filtrer(c, x, n, tampon);
    for (int i = 0; i < n; ++i)
    {
        stocker(y + 4 * i, charger2(tampon + 2 * i));
        stocker(y + 4 * i + 2, charger2(x + 2 * (i - centre)));
    }
}

// One decimator's outputs completed and dealt out: `m` sums at `sommes` plus 0.5 × the centre history
// `centre` steps back, alternately to the next stage's first-of-pair (`premiers`) and second-of-pair
// (`seconds`) histories.
inline void repartir(const double* sommes, const double* centre, int m, double* premiers,
                     double* seconds) noexcept
{
    const v2d demi = diffuser2(0.5);
    for (int j = 0; j < m; j += 2)
    {
        stocker(premiers + j, charger2(sommes + 2 * j) + demi * charger2(centre + 2 * j));
        stocker(seconds + j, charger2(sommes + 2 * j + 2) + demi * charger2(centre + 2 * j + 2));
    }
}

// After a run of `n` base samples: the H newest pairs of a history move to the front.
template <int H, int G> inline void oublier(HistoriqueStereo<H, G>& h, int n) noexcept
{
    std::memmove(h.v, h.v + 2 * G * n, sizeof(double) * 2 * H);
}

// The saturation curve (Surech.h) on eight 8× samples, one register-wide piece at a time (Vecteurs.h,
// `parRegistres`). SERIE when the loop knows every value is quiet (|w| < 0.4, see `depuisFort`; with
// AVX-512 the values themselves are tested): (1 + t)^(-1/4) by its binomial series through t^11, whose
// remainder is below 1e-19; otherwise by Newton steps (`puissanceMoinsQuart`). AVEC_DRIVE when the drive
// is above 0 (the blend toward tanh). Both are decided per sample outside the vector code: GCC merges a
// v8d that two branches assign (under AVX2 or SSE2, where it spans several registers) through the stack
// in 64-bit pieces. Multiplying by the reciprocals of the ceiling and of the gain instead of dividing
// changes the last bit at most.
template <bool SERIE, bool AVEC_DRIVE>
inline v8d saturer8(v8d v, double drive, double gain, double inverseGain) noexcept
{
    return parRegistres(v,
                        [=](Registre x) noexcept
                        {
                            constexpr double INVERSE_PLAFOND = 1.0 / PLAFOND_SATURATION;
                            const Registre u = tous<Registre>(gain) * x;
                            const Registre w = u * INVERSE_PLAFOND;
                            const Registre w2 = w * w;
                            const Registre t = w2 * w2;
                            Registre r;
#if JEU_BOUCLE == 2
                            // One register holds all eight values: merging after a test of the actual
                            // values costs nothing, and the series serves every group of quiet values.
                            if (toutesInferieures(t, 0.03))
#else
                            if constexpr (SERIE)
#endif
                            {
                                constexpr double B[12] = {1.0,
                                                          -0.25,
                                                          0.15625,
                                                          -0.1171875,
                                                          0.09521484375,
                                                          -0.0809326171875,
                                                          0.0708160400390625,
                                                          -0.06322860717773438,
                                                          0.05730092525482178,
                                                          -0.052525848150253296,
                                                          0.0485864095389843,
                                                          -0.045273699797689915};
                                // Estrin's scheme: four levels of multiply-adds instead of eleven in a row.
                                const Registre t2 = t * t;
                                const Registre t4 = t2 * t2;
                                const Registre s = ((B[0] + B[1] * t) + t2 * (B[2] + B[3] * t)) +
                                                   t4 * (((B[4] + B[5] * t) + t2 * (B[6] + B[7] * t)) +
                                                         t4 * ((B[8] + B[9] * t) + t2 * (B[10] + B[11] * t)));
                                r = u * s;
                            }
                            else
                            {
                                // |u| stays below about 1e41 (float inputs, +12 dB of drive, the filters'
                                // gain), so 1 + t below 1e165; the bound only keeps the seed's exponent
                                // arithmetic away from infinity.
                                const Registre y = t + 1.0;
#if NEWTON_SATURATION
                                r = u * puissanceMoinsQuart(y < 1e300 ? y : tous<Registre>(1e300));
#else
                                r = u / racine(racine(y));
#endif
                            }
                            if constexpr (AVEC_DRIVE)
                                r += tous<Registre>(drive) * (PLAFOND_SATURATION * tangenteHyp(w) - r);
                            return r * tous<Registre>(inverseGain);
                        });
}

// The curve on one base sample's eight 8× values of both lines (one vector), with that sample's
// settings; the form is chosen outside the vector code (see saturer8).
inline v8d saturerGroupe(v8d v, const CourbeSurech& c) noexcept
{
    if (c.serie)
        return c.drive > 0.0 ? saturer8<true, true>(v, c.drive, c.gain, c.inverseGain)
                             : saturer8<true, false>(v, c.drive, c.gain, c.inverseGain);
    return c.drive > 0.0 ? saturer8<false, true>(v, c.drive, c.gain, c.inverseGain)
                         : saturer8<false, false>(v, c.drive, c.gain, c.inverseGain);
}

// A run of `n` base samples (1 … SURECH_BLOC) of both lines through the 8× saturation, LATENCE_SURECH
// samples late: their inputs wait in s.haut1.nouveaux(), pair j of the run at [2j], and the outputs go
// to `sortie` likewise (room for n + 3 pairs). Each stage runs over the whole run before the next;
// `oublierBloc` then moves the histories on.
inline void saturerBloc(const PrisesStereo& P, SurechStereo& s, const CourbeSurech* courbes, int n,
                        double* sortie) noexcept
{
    double tampon[2 * (4 * SURECH_BLOC + 4)];

    // 1× → 2× → 4×.
    interpoler(P.haut1, 34, s.haut1.nouveaux(), n, s.haut2.nouveaux(), tampon);
    interpoler(P.haut2, 7, s.haut2.nouveaux(), 2 * n, s.haut4.nouveaux(), tampon);

    // 4× → 8×: sample i's four 4× values give its eight 8× values, the sums (first of each pair) in one
    // vector and the inputs four steps back (second of each pair) in another; the curve on both.
    const double* x4 = s.haut4.nouveaux();
    double* premiers8 = s.bas8Premier.nouveaux();
    double* seconds8 = s.bas8Second.nouveaux();
    filtrer(P.haut4, x4, 4 * n, premiers8);
    for (int i = 0; i < n; ++i)
    {
        stocker(premiers8 + 8 * i, saturerGroupe(charger8(premiers8 + 8 * i), courbes[i]));
        stocker(seconds8 + 8 * i, saturerGroupe(charger8(x4 + 8 * i - 8), courbes[i]));
    }

    // 8× → 4×: side taps on the first of each pair, centre five steps back on the second.
    filtrer(P.bas8, premiers8, 4 * n, tampon);
    repartir(tampon, seconds8 - 2 * 5, 4 * n, s.bas4Premier.nouveaux(), s.bas4Second.nouveaux());

    // 4× → 2×: side taps on the second of each pair, centre seven steps back on the first.
    filtrer(P.bas4, s.bas4Second.nouveaux(), 2 * n, tampon);
    repartir(tampon, s.bas4Premier.nouveaux() - 2 * 7, 2 * n, s.bas2Premier.nouveaux(),
             s.bas2Second.nouveaux());

    // 2× → 1×: side taps on the second of the pair, centre 34 steps back on the first.
    filtrer(P.bas2, s.bas2Second.nouveaux(), n, sortie);
    const double* centre1 = s.bas2Premier.nouveaux() - 2 * 34;
    for (int i = 0; i < n; ++i)
        stocker(sortie + 2 * i, charger2(sortie + 2 * i) + diffuser2(0.5) * charger2(centre1 + 2 * i));
}

inline void oublierBloc(SurechStereo& s, int n) noexcept
{
    oublier(s.haut1, n);
    oublier(s.haut2, n);
    oublier(s.haut4, n);
    oublier(s.bas8Premier, n);
    oublier(s.bas8Second, n);
    oublier(s.bas4Premier, n);
    oublier(s.bas4Second, n);
    oublier(s.bas2Premier, n);
    oublier(s.bas2Second, n);
}
// One sample of the echo-time machinery, which depends on the settings alone, never on the sound: a
// change of more than 4 ms starts a crossfade toward the target, a smaller one glides 0.01 sample per
// sample; a running crossfade keeps its destination.
inline void pasTempsEcho(int cible, double fs, double& retard, bool& fondu, double& destination,
                         int& positionFondu) noexcept
{
    if (fondu) return;
    const double u = cible - retard;
    if (u == 0.0) return;
    if (__builtin_fabs(u) > 0.004 * fs)
    {
        fondu = true;
        destination = cible;
        positionFondu = 0;
    }
    else if (__builtin_fabs(u) <= 0.01)
        retard = cible;
    else
        retard += u > 0.0 ? 0.01 : -0.01;
}

// The left and right modulation offsets in samples: depth at most 1 ms and an eighth of the echo time,
// the right one drawn toward the left by the mono weight.
inline void decalages(double m, double mono, double fs, double retard, double formeG, double formeD,
                      double& oL, double& oR) noexcept
{
    oL = 0.0;
    oR = 0.0;
    if (m > 0.0)
    {
        const double h = minimum(m * fs / 1000.0, (retard + Moteur::LATENCE) / 8.0);
        oL = h * formeG;
        oR = h * formeD;
        oR += mono * (oL - oR);
    }
}

// Writes a saturated pair at a slot of both lines (and its mirror after their end; values below 1e-20
// become exact zeros), and counts how long the loop has held nothing above SEUIL_BOUCLE, in what
// enters the saturation and in what it writes (Repos.cpp decides from it when a slice may rest).
inline void ecrireLignes(float* ligneG, float* ligneD, int longueur, int miroir, int slot, v2d sat,
                         v2d entree, int& calme, int calmeMax) noexcept
{
    const v2d plusGrand = maximum2(absolu2(sat), absolu2(entree));
    if (plusGrand[0] < Moteur::SEUIL_BOUCLE && plusGrand[1] < Moteur::SEUIL_BOUCLE)
        calme += calme < calmeMax ? 1 : 0;
    else
        calme = 0;
    const float satL = __builtin_fabs(sat[0]) < 1e-20 ? 0.0f : static_cast<float>(sat[0]);
    const float satR = __builtin_fabs(sat[1]) < 1e-20 ? 0.0f : static_cast<float>(sat[1]);
    ligneG[slot] = satL;
    ligneD[slot] = satR;
    if (slot < miroir)
    {
        ligneG[slot + longueur] = satL;
        ligneD[slot + longueur] = satR;
    }
}

// The first q (1 … 8) floats at p, the rest of the vector 0: never reads past the q-th.
inline v8d chargerDebut(const float* p, int q) noexcept
{
    if (q == 8) return chargerFlottants(p);
    float f[8] = {};
    for (int j = 0; j < q; ++j)
        f[j] = p[j];
    return chargerFlottants(f);
}

// Interpolated read (Noyau.h) from a line whose first 16 slots are mirrored after its end.
inline double lire16(const float* ligne, int masque, int ecriture, const double* noyau, const double* ecarts,
                     double retard) noexcept
{
    const int entier = static_cast<int>(retard);
    const double fraction = retard - entier;
    if (fraction == 0.0) return ligne[(ecriture - entier) & masque];
    const double p = NOYAU_PHASES * fraction;
    int rang = static_cast<int>(p);
    if (rang > NOYAU_PHASES - 1) rang = NOYAU_PHASES - 1;
    const double t = p - rang;
    const double* k0 = noyau + rang * NOYAU_PRISES;
    const double* dk = ecarts + rang * NOYAU_PRISES;
    const float* x = ligne + ((ecriture - entier - 8) & masque);
    const v8d tt = diffuser(t);
    const v8d s = (charger8(k0) + tt * charger8(dk)) * chargerFlottants(x) +
                  (charger8(k0 + 8) + tt * charger8(dk + 8)) * chargerFlottants(x + 8);
    return somme(s);
}
} // namespace

// 1. The ducking chain over a slice: depth and echo gain at every sample. The amount glides exactly as
//    `avancer` moves it (and stays put once on its target), so it is followed here on a copy.
template <int JEU, bool STEREO> void Moteur::duckingTranche(const Acces& acces, int debut, int n) noexcept
{
    const double* const act = acces.actuel;
    const double* const cib = acces.cible;
    const float* const gauche = acces.gauche + debut;
    const float* const droite = acces.droite + debut;
    if (act[DUCKING] > 0.0 || cib[DUCKING] > 0.0 || profondeurDb > 0.0)
    {
        double quantite = act[DUCKING];
        const double vise = cib[DUCKING];
        double exposants[TRANCHE];
        for (int i = 0; i < n; ++i)
        {
            if (enMouvement)
            {
                quantite += a * (vise - quantite);
                if (__builtin_fabs(vise - quantite) <= 1e-6) quantite = vise;
            }
            if (quantite > 0.0 || profondeurDb > 0.0)
            {
                const double xL = fini(gauche[i]);
                const double p = STEREO ? maximum(__builtin_fabs(xL), __builtin_fabs(fini(droite[i])))
                                        : __builtin_fabs(xL);
                enveloppe += (p - enveloppe) * (p > enveloppe ? coefEnvAttaque : coefEnvRelache);
                if (enveloppe < 1e-30) enveloppe = 0.0;
                // 0 at -54 dBFS and below, 1 at -36 dBFS and above; the logarithm only in between
                // (the bounds leave a wide margin on either side of the clamp).
                const double e = enveloppe + 1e-15;
                const double v = e >= 0.0159    ? 1.0
                                 : e <= 0.00199 ? 0.0
                                                : borne((20.0 * std::log10(e) + 54.0) / 18.0, 0.0, 1.0);
                const double cibleDb = quantite * 24.0 * v;
                profondeurDb +=
                    (cibleDb - profondeurDb) * (cibleDb > profondeurDb ? coefProfAttaque : coefProfRelache);
                if (profondeurDb < 1e-7) profondeurDb = 0.0;
            }
            else
                enveloppe = 0.0;
            profondeurs[i] = profondeurDb;
            exposants[i] = -profondeurDb / 20.0;
        }
        for (int i = n; i < TRANCHE && (i & 7) != 0; ++i)
        {
            profondeurs[i] = 0.0; // the tail of the last group of eight, computed and dropped
            exposants[i] = 0.0;
        }
        for (int i = 0; i < n; i += 8)
        {
            const v8d d = charger8(profondeurs + i);
            stocker(gainsDucking + i, d > 0.0 ? exp10(charger8(exposants + i)) : diffuser(1.0));
        }
    }
    else
    {
        enveloppe = 0.0;
        for (int i = 0; i < n; ++i)
        {
            profondeurs[i] = profondeurDb;
            gainsDucking[i] = 1.0;
        }
    }
}

// 2. The oscillators and the random drift over a slice, always running; their shapes (offsets per unit
//    of depth) only when `moduler`, with the glide toward a timeline position added while it lasts.
template <int JEU> void Moteur::oscillateursTranche(int n, bool moduler) noexcept
{
    const int glissement = positionGlissement; // samples of the glide passed at the slice's start
    if (glissement < longueurGlissement)
        positionGlissement = longueurGlissement - glissement > n ? glissement + n : longueurGlissement;
    for (int i0 = 0; i0 < n; i0 += 8)
    {
        double wow[8] = {}, flutterG[8] = {}, flutterD[8] = {}, segment[8] = {};
        double avant1[8] = {}, apres1[8] = {}, avant2[8] = {}, apres2[8] = {};
        const int m = n - i0 < 8 ? n - i0 : 8;
        for (int j = 0; j < m; ++j)
        {
            phaseWow += pasWow;
            if (phaseWow >= DEUX_PI) phaseWow -= DEUX_PI;
            phaseFlutterG += pasFlutterG;
            if (phaseFlutterG >= DEUX_PI) phaseFlutterG -= DEUX_PI;
            phaseFlutterD += pasFlutterD;
            if (phaseFlutterD >= DEUX_PI) phaseFlutterD -= DEUX_PI;
            positionSegment += pasSegment;
            if (positionSegment >= 1.0)
            {
                hasardAvant1 = hasardApres1;
                hasardApres1 = tirer(graine);
                hasardAvant2 = hasardApres2;
                hasardApres2 = tirer(graine);
                positionSegment -= 1.0;
            }
            wow[j] = phaseWow;
            flutterG[j] = phaseFlutterG;
            flutterD[j] = phaseFlutterD;
            segment[j] = PI * positionSegment;
            avant1[j] = hasardAvant1;
            apres1[j] = hasardApres1;
            avant2[j] = hasardAvant2;
            apres2[j] = hasardApres2;
        }
        if (!moduler) continue;
        v8d sinusWow, cosinusWow, sinusG, sinusD, sinusSegment, cosinusSegment, inutile;
        sinusCosinus8(charger8(wow), sinusWow, cosinusWow);
        sinusCosinus8(charger8(flutterG), sinusG, inutile);
        sinusCosinus8(charger8(flutterD), sinusD, inutile);
        sinusCosinus8(charger8(segment), sinusSegment, cosinusSegment);
        // Phases stay below 4π at any rate above 8 Hz; at absurd rates they grow past the range of the
        // vector reduction, and the library takes over.
        const v8d plusGrande = maximum8(maximum8(charger8(wow), charger8(flutterG)),
                                        maximum8(charger8(flutterD), charger8(segment)));
        if (!toutesInferieures(plusGrande, 1e6))
            for (int j = 0; j < 8; ++j)
            {
                sinusWow[j] = std::sin(wow[j]);
                cosinusWow[j] = std::cos(wow[j]);
                sinusG[j] = std::sin(flutterG[j]);
                sinusD[j] = std::sin(flutterD[j]);
                cosinusSegment[j] = std::cos(segment[j]);
            }
        const v8d b = 0.5 - 0.5 * cosinusSegment;
        const v8d r1 = charger8(avant1) + b * (charger8(apres1) - charger8(avant1));
        const v8d r2 = charger8(avant2) + b * (charger8(apres2) - charger8(avant2));
        v8d fG = 1.4 * sinusWow + 0.5 * r1 + 0.1 * sinusG;
        v8d fD = 1.4 * cosinusWow + 0.5 * r2 + 0.1 * sinusD;
        if (glissement + i0 < longueurGlissement)
        {
            // The raised cosine from 1 to 0 over the glide (its weights computed in `preparer`), 0 from
            // its end on.
            double poids[8] = {};
            for (int j = 0; j < m; ++j)
            {
                const int k = glissement + i0 + j;
                if (k < longueurGlissement) poids[j] = poidsGlissement[static_cast<size_t>(k)];
            }
            double ajoutG[8], ajoutD[8];
            stocker(ajoutG, correctionG * charger8(poids));
            stocker(ajoutD, correctionD * charger8(poids));
            // The products rounded, as the plain arithmetic has them: fused into the sums below they
            // would differ in the last bit, and a loop at full feedback carries such a bit on.
            __asm__("" : "+m"(ajoutG), "+m"(ajoutD));
            fG = fG + charger8(ajoutG);
            fD = fD + charger8(ajoutD);
        }
        for (int j = 0; j < m; ++j)
        {
            formesG[i0 + j] = fG[j];
            formesD[i0 + j] = fD[j];
        }
    }
}

// 3a. The loop of a settled slice. Nothing glides, so the settings are the same at every sample, and
//     the echo time moves by rules that do not depend on the sound (the glide of the delay, the
//     crossfade): every read position of the slice is known before it starts. When all of them lie at
//     least n + 8 samples back, no read reaches a slot the slice writes, and the slice runs in passes:
//     the positions, the reads, the loop's inputs sample by sample (feed, filters) with the saturation
//     over runs, then the outputs eight samples at a time. Each value is computed exactly as in the
//     sample-by-sample loop below, only at another moment.
template <int JEU, bool STEREO> bool Moteur::boucleReglee(const Acces& acces, int debut, int n) noexcept
{
    const double* const act = acces.actuel;
    const double lectureMax = masque - 32;

    // The positions, on copies of the echo-time state, kept only if the slice may run in passes.
    double r = retard;
    bool f = fondu;
    double dest = destination;
    int pos = positionFondu;
    const double m = act[MODULATION];
    const double mono = act[POIDS_MONO];
    double plusProche = lectureMax;
    bool unFondu = false;
    for (int i = 0; i < n; ++i)
    {
        pasTempsEcho(cibleRetard, fs, r, f, dest, pos);
        double oL, oR;
        decalages(m, mono, fs, r, formesG[i], formesD[i], oL, oR);
        positionsG[i] = borne(r + oL, 9.0, lectureMax);
        positionsD[i] = borne(r + oR, 9.0, lectureMax);
        plusProche = minimum(plusProche, minimum(positionsG[i], positionsD[i]));
        if (f)
        {
            unFondu = true;
            destinationsG[i] = borne(dest + oL, 9.0, lectureMax);
            destinationsD[i] = borne(dest + oR, 9.0, lectureMax);
            plusProche = minimum(plusProche, minimum(destinationsG[i], destinationsD[i]));
            poidsLus[i] = acces.poidsFondu[pos];
            if (++pos >= longueurFondu)
            {
                r = dest;
                f = false;
            }
        }
        else
            poidsLus[i] = -1.0; // no crossfade at this sample
    }
    // A read at sample i reaches 7 slots past its position; the slice writes its own samples' slots.
    if (plusProche < n + 8.0) return false;
    retard = r;
    fondu = f;
    destination = dest;
    positionFondu = pos;

    // The reads.
    for (int i = 0; i < n; ++i)
    {
        const int e = (ecriture + i) & masque;
        double eL = lire16(acces.ligneG, masque, e, acces.noyau, acces.ecartsNoyau, positionsG[i]);
        double eR = lire16(acces.ligneD, masque, e, acces.noyau, acces.ecartsNoyau, positionsD[i]);
        if (unFondu && poidsLus[i] >= 0.0)
        {
            const double nL =
                lire16(acces.ligneG, masque, e, acces.noyau, acces.ecartsNoyau, destinationsG[i]);
            const double nR =
                lire16(acces.ligneD, masque, e, acces.noyau, acces.ecartsNoyau, destinationsD[i]);
            eL += poidsLus[i] * (nL - eL);
            eR += poidsLus[i] * (nR - eR);
        }
        echosG[i] = eL;
        echosD[i] = eR;
    }

    // The loop's inputs, sample by sample (the filters carry their state), and the saturation in runs.
    float* const gauche = acces.gauche + debut;
    float* const droite = acces.droite + debut;
    const double fb = act[FEEDBACK];
    const double st = act[POIDS_STEREO];
    const double pp = act[POIDS_PINGPONG];
    const double drive = act[DRIVE];
    const double inverseGain = 1.0 / gainDrive;
    if (gainDrive > gainVu) depuisFort = 0; // a higher gain than the window was checked at
    gainVu = gainDrive;
    v2d bas1{etatsBas[0].z1, etatsBas[1].z1}, bas2{etatsBas[0].z2, etatsBas[1].z2};
    v2d haut1{etatsHaut[0].z1, etatsHaut[1].z1}, haut2{etatsHaut[0].z2, etatsHaut[1].z2};
    const int longueur = masque + 1;
    CourbeSurech courbes[SURECH_BLOC];
    for (int d = 0; d < n; d += SURECH_BLOC)
    {
        const int k = n - d < SURECH_BLOC ? n - d : SURECH_BLOC;
        double* const entrees = surech.haut1.nouveaux();
        for (int j = 0; j < k; ++j)
        {
            const int i = d + j;
            const double xL = fini(gauche[i]);
            const double xR = STEREO ? fini(droite[i]) : xL;
            const double eL = echosG[i];
            const double eR = echosD[i];
            const double xMoy = (xL + xR) / 2.0;
            const double eMoy = (eL + eR) / 2.0;
            const double sm = mono * (fb * eMoy + xMoy);
            const double entreeL = st * (xL + fb * eL) + pp * (fb * eR + xMoy) + sm;
            const double entreeR = st * (xR + fb * eR) + pp * (fb * eL) + sm;
            const v2d filtre =
                svf<false>(coefsHaut, haut1, haut2, svf<true>(coefsBas, bas1, bas2, v2d{entreeL, entreeR}));
            const v2d crete = absolu2(filtre);
            if (maximum(crete[0], crete[1]) * gainDrive * gainCreteSurech < 0.4 * PLAFOND_SATURATION)
                depuisFort += depuisFort < FENETRE_SERIE ? 1 : 0;
            else
                depuisFort = 0;
            stocker(entrees + 2 * j, filtre);
            courbes[j] = {drive, gainDrive, inverseGain, depuisFort >= FENETRE_SERIE};
        }
        double sorties[2 * (SURECH_BLOC + 4)];
        saturerBloc(prises, surech, courbes, k, sorties);
        for (int j = 0; j < k; ++j)
        {
            ecrireLignes(acces.ligneG, acces.ligneD, longueur, MIROIR, (ecriture + d + j) & masque,
                         charger2(sorties + 2 * j), charger2(entrees + 2 * j), calme, CALME_MAX);
        }
        oublierBloc(surech, k);
    }
    ecriture = (ecriture + n) & masque;
    etatsBas[0] = {bas1[0], bas2[0]};
    etatsBas[1] = {bas1[1], bas2[1]};
    etatsHaut[0] = {haut1[0], haut2[0]};
    etatsHaut[1] = {haut1[1], haut2[1]};

    // The outputs, eight samples at a time (the last group's extra lanes are computed and dropped).
    const double mx = act[MIX];
    const double gainEcho = minimum(2.0 * mx, 1.0);
    const double gainSec = minimum(2.0 * (1.0 - mx), 1.0);
    const double gainSortie = act[GAIN];
    const double largeur = act[LARGEUR];
    for (int i = n; i < TRANCHE && (i & 7) != 0; ++i)
    {
        echosG[i] = 0.0;
        echosD[i] = 0.0;
    }
    for (int i0 = 0; i0 < n; i0 += 8)
    {
        const int q = n - i0 < 8 ? n - i0 : 8;
        const v8d gd = charger8(gainsDucking + i0);
        v8d eL = charger8(echosG + i0);
        v8d eR = charger8(echosD + i0);
        v8d wetL, wetR;
        if constexpr (STEREO)
        {
            const v8d eMoy = (eL + eR) / 2.0;
            eL += diffuser(mono) * (eMoy - eL);
            eR += diffuser(mono) * (eMoy - eR);
            const v8d mid = (eL + eR) / 2.0;
            const v8d side = (eL - eR) / 2.0 * diffuser(largeur);
            wetL = (mid + side) * gd;
            wetR = (mid - side) * gd;
        }
        else
        {
            wetL = (diffuser(1.0 + pp) * (eL + eR)) / 2.0 * gd;
            wetR = wetL;
        }
        // The limiter bends values above 0.9 (rare: only loud echoes), lane by lane.
        if (!toutesInferieures(maximum8(absolu(wetL), absolu(wetR)), SEUIL_LIMITEUR))
            for (int j = 0; j < 8; ++j)
            {
                wetL[j] = limiter(wetL[j]);
                wetR[j] = limiter(wetR[j]);
            }
        double sortiesG[8], sortiesD[8], niveaux[8];
        {
            v8d outL = diffuser(gainSec) * chargerDebut(gauche + i0, q);
            if (gainEcho != 0.0) outL += diffuser(gainEcho) * wetL;
            if (gainSortie != 1.0) outL *= diffuser(gainSortie);
            stocker(sortiesG, outL);
        }
        if constexpr (STEREO)
        {
            v8d outR = diffuser(gainSec) * chargerDebut(droite + i0, q);
            if (gainEcho != 0.0) outR += diffuser(gainEcho) * wetR;
            if (gainSortie != 1.0) outR *= diffuser(gainSortie);
            stocker(sortiesD, outR);
            stocker(niveaux, maximum8(absolu(wetL), absolu(wetR)));
        }
        else
            stocker(niveaux, absolu(wetL));
        for (int j = 0; j < q; ++j)
        {
            gauche[i0 + j] = static_cast<float>(sortiesG[j]);
            if constexpr (STEREO) droite[i0 + j] = static_cast<float>(sortiesD[j]);
            if (acces.traceNiveau != nullptr)
                acces.traceNiveau[debut + i0 + j] = static_cast<float>(niveaux[j]);
            if (acces.traceDucking != nullptr)
                acces.traceDucking[debut + i0 + j] = static_cast<float>(profondeurs[i0 + j]);
        }
    }
    return true;
}

template <int JEU, bool STEREO> void Moteur::boucleVectorielle(const Acces& acces, int debut, int n) noexcept
{
    double* const act = acces.actuel;
    const double* const cib = acces.cible;
    float* const gauche = acces.gauche + debut;
    float* const droite = acces.droite + debut;

    duckingTranche<JEU, STEREO>(acces, debut, n);
    // Shapes only when some modulation may sound in this slice (the depth glides monotonically from its
    // current value to its target).
    oscillateursTranche<JEU>(n, act[MODULATION] > 0.0 || cib[MODULATION] > 0.0);
    if (!enMouvement && boucleReglee<JEU, STEREO>(acces, debut, n)) return;

    // 3b. The loop, sample by sample: settings that glide, or echoes shorter than the slice.
    const double lectureMax = masque - 32;
    const int longueur = masque + 1;
    float* const ligneG = acces.ligneG;
    float* const ligneD = acces.ligneD;
    // Position already limited to 9 … lectureMax.
    auto lire = [&](const float* ligne, double position) noexcept
    { return lire16(ligne, masque, ecriture, acces.noyau, acces.ecartsNoyau, position); };
    // The samples whose loop input waits for the saturation, as a run (SurechStereo.h): their inputs in
    // the stage's 1× history, their curve settings here, their slots from `slotAttente` on. A sample's
    // reads must not reach a waiting slot: its interpolator's last tap lies 7 samples after the
    // position, so a position at least nbAttente + 8 samples back is clear; a nearer one (echoes
    // shorter than SURECH_BLOC + 8 samples, plus the modulation's swing) first runs the waiting samples.
    CourbeSurech courbes[SURECH_BLOC];
    int nbAttente = 0;
    int slotAttente = ecriture;
    auto vidanger = [&]() noexcept
    {
        if (nbAttente == 0) return;
        double sorties[2 * (SURECH_BLOC + 4)];
        saturerBloc(prises, surech, courbes, nbAttente, sorties);
        const double* entrees = surech.haut1.nouveaux();
        for (int j = 0; j < nbAttente; ++j)
            ecrireLignes(ligneG, ligneD, longueur, MIROIR, (slotAttente + j) & masque,
                         charger2(sorties + 2 * j), charger2(entrees + 2 * j), calme, CALME_MAX);
        oublierBloc(surech, nbAttente);
        nbAttente = 0;
    };
    double gainAttente = 1.0;
    double inverseAttente = 1.0;
    // Filter states of both lines side by side for the slice.
    v2d bas1{etatsBas[0].z1, etatsBas[1].z1}, bas2{etatsBas[0].z2, etatsBas[1].z2};
    v2d haut1{etatsHaut[0].z1, etatsHaut[1].z1}, haut2{etatsHaut[0].z2, etatsHaut[1].z2};

    for (int i = 0; i < n; ++i)
    {
        if (enMouvement && avancer()) enMouvement = false;

        pasTempsEcho(cibleRetard, fs, retard, fondu, destination, positionFondu);

        const double brutG = gauche[i];
        const double brutD = STEREO ? static_cast<double>(droite[i]) : brutG;
        const double xL = fini(brutG);
        const double xR = STEREO ? fini(brutD) : xL;
        const double gd = gainsDucking[i];

        double oL, oR;
        decalages(act[MODULATION], act[POIDS_MONO], fs, retard, formesG[i], formesD[i], oL, oR);

        const double positionL = borne(retard + oL, 9.0, lectureMax);
        const double positionR = borne(retard + oR, 9.0, lectureMax);
        const double destinationL = borne(destination + oL, 9.0, lectureMax);
        const double destinationR = borne(destination + oR, 9.0, lectureMax);
        double plusProche = minimum(positionL, positionR);
        if (fondu) plusProche = minimum(plusProche, minimum(destinationL, destinationR));
        if (plusProche < nbAttente + 8.0) vidanger();

        double eL = lire(ligneG, positionL);
        double eR = lire(ligneD, positionR);
        if (fondu)
        {
            const double poids = acces.poidsFondu[positionFondu];
            const double nL = lire(ligneG, destinationL);
            const double nR = lire(ligneD, destinationR);
            eL += poids * (nL - eL);
            eR += poids * (nR - eR);
            if (++positionFondu >= longueurFondu)
            {
                retard = destination;
                fondu = false;
            }
        }

        const double fb = act[FEEDBACK];
        const double mono = act[POIDS_MONO];
        const double st = act[POIDS_STEREO];
        const double pp = act[POIDS_PINGPONG];
        const double xMoy = (xL + xR) / 2.0;
        const double eMoy = (eL + eR) / 2.0;
        const double sm = mono * (fb * eMoy + xMoy);
        const double entreeL = st * (xL + fb * eL) + pp * (fb * eR + xMoy) + sm;
        const double entreeR = st * (xR + fb * eR) + pp * (fb * eL) + sm;

        const v2d filtre =
            svf<false>(coefsHaut, haut1, haut2, svf<true>(coefsBas, bas1, bas2, v2d{entreeL, entreeR}));

        if (gainDrive != gainAttente)
        {
            gainAttente = gainDrive;
            inverseAttente = 1.0 / gainDrive;
        }
        // Every 8× value the curve will see over the next samples comes from the inputs of the last
        // FENETRE_SERIE samples, amplified at most by the interpolators' gain; while all of them, at the
        // drive gain now in force, stay below 0.4 of the ceiling, the series is exact to double precision.
        if (gainDrive > gainVu) depuisFort = 0; // a higher gain than the window was checked at
        gainVu = gainDrive;
        const v2d crete = absolu2(filtre);
        if (maximum(crete[0], crete[1]) * gainDrive * gainCreteSurech < 0.4 * PLAFOND_SATURATION)
            depuisFort += depuisFort < FENETRE_SERIE ? 1 : 0;
        else
            depuisFort = 0;
        if (nbAttente == 0) slotAttente = ecriture;
        stocker(surech.haut1.nouveaux() + 2 * nbAttente, filtre);
        courbes[nbAttente++] = {act[DRIVE], gainDrive, inverseAttente, depuisFort >= FENETRE_SERIE};
        if (nbAttente == SURECH_BLOC) vidanger();
        ecriture = (ecriture + 1) & masque;

        const double mx = act[MIX];
        const double gainEcho = minimum(2.0 * mx, 1.0);
        const double gainSec = minimum(2.0 * (1.0 - mx), 1.0);
        const double gainSortie = act[GAIN];
        if constexpr (STEREO)
        {
            eL += mono * (eMoy - eL);
            eR += mono * (eMoy - eR);
            const double mid = (eL + eR) / 2.0;
            const double side = (eL - eR) / 2.0 * act[LARGEUR];
            const double wetL = limiter((mid + side) * gd);
            const double wetR = limiter((mid - side) * gd);
            double outL = gainSec * brutG;
            double outR = gainSec * brutD;
            if (gainEcho != 0.0)
            {
                outL += gainEcho * wetL;
                outR += gainEcho * wetR;
            }
            if (gainSortie != 1.0)
            {
                outL *= gainSortie;
                outR *= gainSortie;
            }
            gauche[i] = static_cast<float>(outL);
            droite[i] = static_cast<float>(outR);
            if (acces.traceNiveau != nullptr)
                acces.traceNiveau[debut + i] =
                    static_cast<float>(maximum(__builtin_fabs(wetL), __builtin_fabs(wetR)));
        }
        else
        {
            const double wet = limiter((1.0 + pp) * (eL + eR) / 2.0 * gd);
            double out = gainSec * brutG;
            if (gainEcho != 0.0) out += gainEcho * wet;
            if (gainSortie != 1.0) out *= gainSortie;
            gauche[i] = static_cast<float>(out);
            if (acces.traceNiveau != nullptr)
                acces.traceNiveau[debut + i] = static_cast<float>(__builtin_fabs(wet));
        }
        if (acces.traceDucking != nullptr) acces.traceDucking[debut + i] = static_cast<float>(profondeurs[i]);
    }
    vidanger();
    etatsBas[0] = {bas1[0], bas2[0]};
    etatsBas[1] = {bas1[1], bas2[1]};
    etatsHaut[0] = {haut1[0], haut2[0]};
    etatsHaut[1] = {haut1[1], haut2[1]};
}

// A slice at rest (Repos.cpp): the loop holds nothing above SEUIL_BOUCLE and the input nothing above
// SEUIL_ENTREE, so the echoes are silent. What the full loop would do that can still be heard or seen
// runs as it would: the ducking chain, the oscillators and the random drift (so the wow is where it
// would be when sound returns), the dry signal through the mix and output gains, the traces. The
// lines receive the silence the loop would have written (below 1e-20 it writes exact zeros).
template <int JEU, bool STEREO> void Moteur::boucleRepos(const Acces& acces, int debut, int n) noexcept
{
    duckingTranche<JEU, STEREO>(acces, debut, n);
    oscillateursTranche<JEU>(n, false);

    const double* const act = acces.actuel; // settled: the slice only rests when nothing glides
    float* const gauche = acces.gauche + debut;
    float* const droite = acces.droite + debut;
    const double mx = act[MIX];
    const double gainEcho = minimum(2.0 * mx, 1.0);
    const double gainSec = minimum(2.0 * (1.0 - mx), 1.0);
    const double gainSortie = act[GAIN];
    // The full loop adds the (zero) echo term when its gain is not 0, which turns a -0 into +0.
    const double echo = gainEcho != 0.0 ? 0.0 : -0.0;
    for (int i = 0; i < n; ++i)
    {
        double outL = gainSec * static_cast<double>(gauche[i]) + echo;
        if (gainSortie != 1.0) outL *= gainSortie;
        gauche[i] = static_cast<float>(outL);
        if constexpr (STEREO)
        {
            double outR = gainSec * static_cast<double>(droite[i]) + echo;
            if (gainSortie != 1.0) outR *= gainSortie;
            droite[i] = static_cast<float>(outR);
        }
    }
    if (acces.traceNiveau != nullptr)
        for (int i = 0; i < n; ++i)
            acces.traceNiveau[debut + i] = 0.0f;
    if (acces.traceDucking != nullptr)
        for (int i = 0; i < n; ++i)
            acces.traceDucking[debut + i] = static_cast<float>(profondeurs[i]);

    // Slots ecriture … ecriture + n - 1, and their mirrors after the end of the lines.
    const int longueur = masque + 1;
    for (int i = 0; i < n; ++i)
    {
        const int slot = (ecriture + i) & masque;
        acces.ligneG[slot] = 0.0f;
        acces.ligneD[slot] = 0.0f;
        if (slot < MIROIR)
        {
            acces.ligneG[slot + longueur] = 0.0f;
            acces.ligneD[slot + longueur] = 0.0f;
        }
    }
    ecriture = (ecriture + n) & masque;
    calme = calme < CALME_MAX - n ? calme + n : CALME_MAX;
}

template void Moteur::boucleRepos<JEU_BOUCLE, true>(const Acces&, int, int) noexcept;
template void Moteur::boucleRepos<JEU_BOUCLE, false>(const Acces&, int, int) noexcept;
template void Moteur::boucleVectorielle<JEU_BOUCLE, true>(const Acces&, int, int) noexcept;
template void Moteur::boucleVectorielle<JEU_BOUCLE, false>(const Acces&, int, int) noexcept;
} // namespace delai
