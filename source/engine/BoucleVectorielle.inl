// The engine's per-sample loop, compiled once per instruction set: BoucleGenerique.cpp,
// BoucleAvx2.cpp and BoucleAvx512.cpp define JEU_BOUCLE and include this file. Everything but the
// explicit instantiations at the end has internal linkage (see Vecteurs.h).
//
// Per slice of up to 256 samples:
//   1. the ducking chain (detector, depth, echo gain) for the whole slice: it depends on the input and
//      the ducking amount only, never on the loop, so its 10^x run eight samples at a time;
//   2. the oscillators and the random drift for the whole slice, their sines eight at a time;
//   3. the loop, sample by sample: settings glide, echo-time change, reads, feed, filters, the 8×
//      saturation of both lines together, write, output.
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

// Appends a group of G stereo pairs after the sums that read it have been formed. The pair k steps
// before the group's first is at v + 2 (slot + R - k) with slot = premierLibre<R, G>(a, compteur).
//
// The sums never load a pair stored during the same sample: a vector load that straddles stores still
// in flight cannot be forwarded from them and waits for them to reach the cache, which would stall
// every stage in turn. Windows that reach the newest pairs are assembled from registers instead.
template <int R, int G> inline int premierLibre(const AnneauStereo<R>&, unsigned compteur) noexcept
{
    return static_cast<int>((compteur * G) & (R - 1));
}

template <int R, typename V> inline void pousser(AnneauStereo<R>& a, int p, V valeurs) noexcept
{
    stocker(a.v + 2 * p, valeurs);
    stocker(a.v + 2 * (p + R), valeurs);
}

// Σ taps × history over the long design for the newest pair `x` (not yet stored) and the 69 before it
// (stored), four instants per vector, in six accumulators; with AVX2 three (still six chains of adds in
// flight), as six v8d would fill twelve of its sixteen registers and push the rest through the stack.
inline v2d produitLong(const double (&prises)[18][8], double prise0, const double* premier, v2d x) noexcept
{
    constexpr int A = JEU_BOUCLE == 1 ? 3 : 6;
    v8d acc[A] = {};
    for (int g = 0; g < 18; ++g)
        acc[g % A] += charger8(prises[g]) * charger8(premier - 2 * (4 * g + 4));
    v8d total = acc[0];
    for (int k = 1; k < A; ++k)
        total += acc[k];
    return sommePaires(total) + diffuser2(prise0) * x;
}

// Σ taps × history over the 31-tap design for two consecutive outputs whose own pairs `n` are not
// stored yet (see SurechStereo.h for the pairing of taps k and k - 2).
inline v4d produitPaires(const double (&prises)[8][8], const double* premier, v4d n) noexcept
{
    static constexpr int PAS[8] = {2, 3, 6, 7, 10, 11, 14, 15};
    const v8d ancien = charger8(premier - 2 * 4); // the four instants before the outputs
    const v8d nn = joindre(paire<0>(n), paire<1>(n), paire<0>(n), paire<1>(n));
    v8d acc[2];
    acc[0] = charger8(prises[0]) * decaler<2>(ancien, nn);
    acc[1] = charger8(prises[1]) * decaler<1>(ancien, nn);
    for (int i = 2; i < 8; ++i)
        acc[i & 1] += charger8(prises[i]) * charger8(premier - 2 * PAS[i]);
    const v8d s = acc[0] + acc[1];
    return basse(s) + haute(s);
}

// Σ taps × history over the 19-tap design for four consecutive outputs whose pairs `n` are not stored
// yet; `ancien` holds the four instants before them.
inline v8d produitCourt(const double (&prises)[10], const double* premier, v8d ancien, v8d n) noexcept
{
    v8d acc[2];
    acc[0] = diffuser(prises[0]) * n;
    acc[1] = diffuser(prises[1]) * decaler<3>(ancien, n);
    acc[0] += diffuser(prises[2]) * decaler<2>(ancien, n);
    acc[1] += diffuser(prises[3]) * decaler<1>(ancien, n);
    acc[0] += diffuser(prises[4]) * ancien;
    for (int k = 5; k < 10; ++k)
        acc[k & 1] += diffuser(prises[k]) * charger8(premier - 2 * k);
    return acc[0] + acc[1];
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

// One base-rate sample of each line through the 8× saturation, LATENCE_SURECH samples late.
template <bool SERIE, bool AVEC_DRIVE>
inline v2d saturerStereo(const PrisesStereo& P, SurechStereo& s, v2d x, double drive, double gain,
                         double inverseGain) noexcept
{
    // 1× → 2×: the even taps on the first output, the centre (a 34-step delay) on the second.
    const int p1 = premierLibre<128, 1>(s.haut1, s.compteur);
    const double* r1 = s.haut1.v + 2 * (p1 + 128);
    const v2d a0 = produitLong(P.haut1, P.haut1Premiere, r1, x);
    const v2d a1 = charger2(r1 - 2 * 34);
    pousser(s.haut1, p1, x);

    // 2× → 4×, both 2× samples at once: outputs (first, delayed) of each, in time order.
    const v4d n2 = __builtin_shufflevector(a0, a1, 0, 1, 2, 3);
    const int p2 = premierLibre<32, 2>(s.haut2, s.compteur);
    const double* r2 = s.haut2.v + 2 * (p2 + 32);
    const v4d premiers2 = produitPaires(P.haut2, r2, n2);
    const v4d seconds2 = charger4(r2 - 2 * 7);
    pousser(s.haut2, p2, n2);
    const v8d q = joindre(paire<0>(premiers2), paire<0>(seconds2), paire<1>(premiers2), paire<1>(seconds2));

    // 4× → 8×, all four 4× samples at once, then the curve on the eight 8× samples.
    const int p4 = premierLibre<16, 4>(s.haut4, s.compteur);
    const double* r4 = s.haut4.v + 2 * (p4 + 16);
    const v8d ancien4 = charger8(r4 - 2 * 4);
    const v8d premiers4 =
        saturer8<SERIE, AVEC_DRIVE>(produitCourt(P.haut4, r4, ancien4, q), drive, gain, inverseGain);
    const v8d seconds4 = saturer8<SERIE, AVEC_DRIVE>(ancien4, drive, gain, inverseGain);
    pousser(s.haut4, p4, q);

    // 8× → 4×: side taps on the first of each pair, centre five steps back on the second.
    const int p8 = premierLibre<16, 4>(s.bas8Premier, s.compteur);
    const double* r8 = s.bas8Premier.v + 2 * (p8 + 16);
    const v8d quatre = produitCourt(P.bas8, r8, charger8(r8 - 2 * 4), premiers4) +
                       diffuser(0.5) * charger8(s.bas8Second.v + 2 * (p8 + 16) - 2 * 5);
    pousser(s.bas8Premier, p8, premiers4);
    pousser(s.bas8Second, p8, seconds4);

    // 4× → 2×: side taps on the second of each pair, centre seven steps back on the first.
    const v4d quatrePremiers = joindre(paire<0>(quatre), paire<2>(quatre));
    const v4d quatreSeconds = joindre(paire<1>(quatre), paire<3>(quatre));
    const int p4f = premierLibre<16, 2>(s.bas4Premier, s.compteur);
    const int p4g = premierLibre<32, 2>(s.bas4Second, s.compteur);
    const v4d deux = produitPaires(P.bas4, s.bas4Second.v + 2 * (p4g + 32), quatreSeconds) +
                     diffuser4(0.5) * charger4(s.bas4Premier.v + 2 * (p4f + 16) - 2 * 7);
    pousser(s.bas4Premier, p4f, quatrePremiers);
    pousser(s.bas4Second, p4g, quatreSeconds);

    // 2× → 1×: side taps on the second of the pair, centre 34 steps back on the first.
    const int p2f = premierLibre<64, 1>(s.bas2Premier, s.compteur);
    const int p2g = premierLibre<128, 1>(s.bas2Second, s.compteur);
    const v2d sortie = produitLong(P.bas2, P.bas2Premiere, s.bas2Second.v + 2 * (p2g + 128), haute(deux)) +
                       diffuser2(0.5) * charger2(s.bas2Premier.v + 2 * (p2f + 64) - 2 * 34);
    pousser(s.bas2Premier, p2f, basse(deux));
    pousser(s.bas2Second, p2g, haute(deux));
    ++s.compteur;
    return sortie;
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
//    of depth) only when `moduler`.
template <int JEU> void Moteur::oscillateursTranche(int n, bool moduler) noexcept
{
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
        const v8d fG = 1.4 * sinusWow + 0.5 * r1 + 0.1 * sinusG;
        const v8d fD = 1.4 * cosinusWow + 0.5 * r2 + 0.1 * sinusD;
        for (int j = 0; j < m; ++j)
        {
            formesG[i0 + j] = fG[j];
            formesD[i0 + j] = fD[j];
        }
    }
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

    // 3. The loop.
    const double lectureMax = masque - 32;
    const int longueur = masque + 1;
    float* const ligneG = acces.ligneG;
    float* const ligneD = acces.ligneD;
    auto lire = [&](const float* ligne, double r) noexcept
    { return lire16(ligne, masque, ecriture, acces.noyau, acces.ecartsNoyau, borne(r, 9.0, lectureMax)); };
    // Writes a saturated pair in the slot before the write index (and its mirror after the line).
    // Also counts how long the loop has held nothing above SEUIL_BOUCLE, in what enters the saturation
    // and in what it writes (Repos.cpp decides from it when a slice may rest).
    auto ecrire = [&](v2d sat, v2d entree) noexcept
    {
        const v2d plusGrand = maximum2(absolu2(sat), absolu2(entree));
        if (plusGrand[0] < SEUIL_BOUCLE && plusGrand[1] < SEUIL_BOUCLE)
            calme += calme < CALME_MAX ? 1 : 0;
        else
            calme = 0;
        const int slot = (ecriture - 1) & masque;
        const float satL = __builtin_fabs(sat[0]) < 1e-20 ? 0.0f : static_cast<float>(sat[0]);
        const float satR = __builtin_fabs(sat[1]) < 1e-20 ? 0.0f : static_cast<float>(sat[1]);
        ligneG[slot] = satL;
        ligneD[slot] = satR;
        if (slot < MIROIR)
        {
            ligneG[slot + longueur] = satL;
            ligneD[slot + longueur] = satR;
        }
    };
    struct Attente
    {
        v2d entree;
        double drive, gain, inverseGain;
        bool serie;
    } attente{};
    // Which curve runs is decided once per sample, outside the vector code (see saturer8).
    auto saturer = [&](const Attente& e) noexcept
    {
        if (e.serie)
            return e.drive > 0.0
                       ? saturerStereo<true, true>(prises, surech, e.entree, e.drive, e.gain, e.inverseGain)
                       : saturerStereo<true, false>(prises, surech, e.entree, e.drive, e.gain, e.inverseGain);
        return e.drive > 0.0
                   ? saturerStereo<false, true>(prises, surech, e.entree, e.drive, e.gain, e.inverseGain)
                   : saturerStereo<false, false>(prises, surech, e.entree, e.drive, e.gain, e.inverseGain);
    };
    bool enAttente = false;
    double gainAttente = 1.0;
    double inverseAttente = 1.0;
    // Filter states of both lines side by side for the slice.
    v2d bas1{etatsBas[0].z1, etatsBas[1].z1}, bas2{etatsBas[0].z2, etatsBas[1].z2};
    v2d haut1{etatsHaut[0].z1, etatsHaut[1].z1}, haut2{etatsHaut[0].z2, etatsHaut[1].z2};

    for (int i = 0; i < n; ++i)
    {
        if (enMouvement && avancer()) enMouvement = false;

        if (!fondu)
        {
            const double u = cibleRetard - retard;
            if (u != 0.0)
            {
                if (__builtin_fabs(u) > 0.004 * fs)
                {
                    fondu = true;
                    destination = cibleRetard;
                    positionFondu = 0;
                }
                else if (__builtin_fabs(u) <= 0.01)
                    retard = cibleRetard;
                else
                    retard += u > 0.0 ? 0.01 : -0.01;
            }
        }

        const double brutG = gauche[i];
        const double brutD = STEREO ? static_cast<double>(droite[i]) : brutG;
        const double xL = fini(brutG);
        const double xR = STEREO ? fini(brutD) : xL;
        const double gd = gainsDucking[i];

        double oL = 0.0;
        double oR = 0.0;
        const double m = act[MODULATION];
        if (m > 0.0)
        {
            const double h = minimum(m * fs / 1000.0, (retard + LATENCE) / 8.0);
            oL = h * formesG[i];
            oR = h * formesD[i];
            oR += act[POIDS_MONO] * (oL - oR);
        }

        double eL = lire(ligneG, retard + oL);
        double eR = lire(ligneD, retard + oR);
        if (fondu)
        {
            const double poids = acces.poidsFondu[positionFondu];
            const double nL = lire(ligneG, destination + oL);
            const double nR = lire(ligneD, destination + oR);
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

        // The saturation of the previous sample runs here, after this sample's reads: its result lands
        // in the slot behind the write index, which no read reaches before the next sample (reads stay
        // at least 9 samples back, so their last tap is 2 behind). Placed so, the two chains of work are
        // independent and the processor overlaps them.
        if (enAttente) ecrire(saturer(attente), attente.entree);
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
        attente = {filtre, act[DRIVE], gainDrive, inverseAttente, depuisFort >= FENETRE_SERIE};
        enAttente = true;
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
    if (enAttente) ecrire(saturer(attente), attente.entree);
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
