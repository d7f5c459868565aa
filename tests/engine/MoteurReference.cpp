// The reference engine: preparation, timing, smoothing, coefficients, interpolated read and the
// oversampled saturation, each computed term by term.

#include "MoteurReference.h"

#include "Moteur.h"
#include "Noyau.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace reference
{
namespace
{
constexpr double DEUX_PI = 2.0 * std::numbers::pi;
constexpr double LISSAGE_S = 0.02; // time constant of every settings glide

// 1 - exp(-1 / (T fs)): the per-sample coefficient of a one-pole with time constant T seconds.
double unPole(double secondes, double fs) noexcept
{
    return 1.0 - std::exp(-1.0 / (secondes * fs));
}

// Below this many samples of echo time the line cannot be shorter than the saturation latency plus
// the 9 samples the interpolator needs in the past: such times are raised to 87 samples.
constexpr int RETARD_MIN_LIGNE = 9;
constexpr int ECHO_MIN = RETARD_MIN_LIGNE + MoteurReference::LATENCE;

Svf coefsSvf(double g) noexcept
{
    Svf c;
    c.g = g;
    c.k = std::sqrt(2.0);
    if (!std::isfinite(g))
    {
        c.a1 = 0.0;
        c.a2 = 0.0;
        c.a3 = 1.0;
        c.passeTout = true;
        return c;
    }
    c.a1 = 1.0 / (1.0 + g * (g + c.k));
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
    return c;
}

using delai::Surech;
using Historique = Surech::Historique;

// Stores `v` as the newest value of a duplicated circular history.
inline void pousser(Historique& h, int& pos, double v) noexcept
{
    pos = (pos + 1) & (Surech::SLOTS - 1);
    h[pos] = v;
    h[pos + Surech::SLOTS] = v;
}

// The newest value of a history; [-k] on the result is the value k steps before it.
inline const double* plusRecent(const Historique& h, int pos) noexcept
{
    return h.data() + pos + Surech::SLOTS;
}

// Σ taps[k] × value k steps before the newest.
inline double produit(const std::vector<double>& prises, const double* recent) noexcept
{
    double somme = 0.0;
    const int n = static_cast<int>(prises.size());
    for (int k = 0; k < n; ++k)
        somme += prises[k] * recent[-k];
    return somme;
}

// Half-delay of a design: the centre tap reaches the input this many steps back at the lower rate.
inline int demiRetard(const delai::DemiBande& d) noexcept
{
    const int centre = (d.taille - 1) / 2;
    return (centre - 1) / 2; // 34, 7 and 4 for the 139-, 31- and 19-tap designs
}

// Interpolator: one input gives two outputs at twice the rate. The zero-stuffed input meets only the
// even taps on the first output; on the second it meets only the centre tap, i.e. a pure delay. The
// factor 2 restores the level lost to the inserted zeros.
inline void interpoler(const delai::DemiBande& d, Historique& h, int& pos, double u, double& premier,
                       double& second) noexcept
{
    pousser(h, pos, u);
    const double* recent = plusRecent(h, pos);
    premier = 2.0 * produit(d.pairs, recent);
    second = recent[-demiRetard(d)];
}

double saturer(double v, double drive, double gain) noexcept
{
    const double u = gain * v;
    const double w = u / delai::PLAFOND_SATURATION;
    const double w2 = w * w;
    // u / (w⁴ + 1)^(1/4): slope 1 at 0, tends to ±delai::PLAFOND_SATURATION; two square roots are cheaper
    // and more accurate than a fractional power.
    double y = u / std::sqrt(std::sqrt(w2 * w2 + 1.0));
    if (drive > 0.0) y += drive * (delai::PLAFOND_SATURATION * std::tanh(w) - y);
    return y / gain;
}

double passerSaturationScalaire(const delai::DemiBandes& b, Surech& s, double x, double drive,
                                double gain) noexcept
{
    auto& h = s.historiques;

    // Decimators. The 8×→4× stage puts its side taps on the first of each pair and reads the centre
    // five steps back in the second; the two lower stages put the side taps on the second of the pair
    // and the centre on the first. These alignments make the whole chain's delay an integer number of
    // base samples (68.5 + 7.25 + 2.25 = 78).
    auto decimer8 = [&](double f, double g) noexcept
    {
        pousser(h[3], s.posPremier[0], f);
        pousser(h[4], s.posSecond[0], g);
        return produit(b.bande4x.pairs, plusRecent(h[3], s.posPremier[0])) +
               0.5 * plusRecent(h[4], s.posSecond[0])[-(demiRetard(b.bande4x) + 1)];
    };
    auto decimerBas = [&](const delai::DemiBande& d, int etage, double f, double g) noexcept
    {
        // Stage 1 (4×→2×) uses histories 5 and 6, stage 2 (2×→1×) histories 7 and 8.
        Historique& premiers = h[3 + 2 * etage];
        Historique& seconds = h[4 + 2 * etage];
        pousser(premiers, s.posPremier[etage], f);
        pousser(seconds, s.posSecond[etage], g);
        return produit(d.pairs, plusRecent(seconds, s.posSecond[etage])) +
               0.5 * plusRecent(premiers, s.posPremier[etage])[-demiRetard(d)];
    };

    // 1× → 2×, then each 2× sample up to 8×, saturated and brought back to 2×, in time order.
    double a[2];
    interpoler(b.bande1x, h[0], s.posHaut[0], x, a[0], a[1]);
    double deux[2];
    for (int i = 0; i < 2; ++i)
    {
        double q[2];
        interpoler(b.bande2x, h[1], s.posHaut[1], a[i], q[0], q[1]);
        double quatre[2];
        for (int j = 0; j < 2; ++j)
        {
            double o0 = 0.0;
            double o1 = 0.0;
            interpoler(b.bande4x, h[2], s.posHaut[2], q[j], o0, o1);
            quatre[j] = decimer8(saturer(o0, drive, gain), saturer(o1, drive, gain));
        }
        deux[i] = decimerBas(b.bande2x, 1, quatre[0], quatre[1]);
    }
    return decimerBas(b.bande1x, 2, deux[0], deux[1]);
}

} // namespace

void MoteurReference::preparer(double frequenceEchantillonnage, int, int)
{
    fs = (std::isfinite(frequenceEchantillonnage) && frequenceEchantillonnage > 0.0)
             ? std::min(frequenceEchantillonnage, 768000.0) // the largest rate supported
             : 48000.0;

    bandes.bande1x = delai::concevoir(139, 0.0);
    bandes.bande2x = delai::concevoir(31, 0.0);
    bandes.bande4x = delai::concevoir(19, 0.0);

    // Room for 6 s of echo, 10 ms of modulation swing below and above, the interpolator's taps and the
    // saturation latency, rounded up to a power of two so a mask wraps the indices.
    const double besoin = 6.0 * fs + 0.01 * fs + 64.0 + LATENCE;
    std::size_t longueur = 1;
    while (static_cast<double>(longueur) < besoin)
        longueur *= 2;
    for (auto& ligne : lignes)
        ligne.assign(longueur, 0.0f);
    masque = static_cast<int>(longueur - 1);

    delai::construireNoyau(noyau);

    pasWow = DEUX_PI * 0.55 / fs;
    pasFlutterG = DEUX_PI * 6.1 / fs;
    pasFlutterD = DEUX_PI * 7.3 / fs;
    pasSegment = 1.0 / (0.7 * fs);
    longueurGlissement = std::max(1, static_cast<int>(std::lround(delai::Moteur::GLISSEMENT_S * fs)));

    // Ducking: the detector grabs the voice in 1 ms and lets go over 50 ms; the depth dips in 15 ms and
    // recovers over 100 ms, so the echoes swell back between phrases without pumping.
    coefEnvAttaque = unPole(0.001, fs);
    coefEnvRelache = unPole(0.050, fs);
    coefProfAttaque = unPole(0.015, fs);
    coefProfRelache = unPole(0.100, fs);

    longueurFondu = std::max(1, static_cast<int>(std::lround(0.05 * fs))); // 50 ms crossfade

    if (LISSAGE_S > 0.0)
    {
        a = unPole(LISSAGE_S, fs);
        aMod = unPole(2.5 * LISSAGE_S, fs); // 50 ms: the depth of the wow must not jump audibly
    }
    else
    {
        a = 1.0;
        aMod = 1.0;
    }
    // (1 - a)^2.5 per sample is the decay of a time constant 2.5 times shorter: 8 ms for the weights.
    aPoids = 1.0 - std::pow(1.0 - a, 2.5);

    pret = true;
    vider();
}

void MoteurReference::poserPosition(std::int64_t position) noexcept
{
    if (lignesSilencieuses())
    {
        placerModulation(position);
        correctionG = correctionD = 0.0;
        positionGlissement = longueurGlissement;
        return;
    }
    double avantG, avantD, apresG, apresD;
    formesSuivantes(avantG, avantD);
    placerModulation(position);
    correctionG = correctionD = 0.0;
    positionGlissement = longueurGlissement;
    formesSuivantes(apresG, apresD);
    correctionG = std::clamp(avantG - apresG, -4.0, 4.0);
    correctionD = std::clamp(avantD - apresD, -4.0, 4.0);
    positionGlissement = 0;
}

bool MoteurReference::lignesSilencieuses() const noexcept
{
    // Every slot the reads may reach: the longest delay in play, a sway of the modulation's depth (at
    // most an eighth of the echo time) by up to 2 units, plus a running glide's correction, the
    // interpolator's taps and the late write.
    double plusLoin = std::max(retard, static_cast<double>(cibleRetard));
    if (fondu) plusLoin = std::max(plusLoin, destination);
    const double m = std::max(actuel[MODULATION], cible[MODULATION]);
    const double profondeur = m > 0.0 ? std::min(m * fs / 1000.0, (plusLoin + LATENCE) / 8.0) : 0.0;
    double unites = 2.0;
    if (positionGlissement < longueurGlissement)
        unites += std::max(std::fabs(correctionG), std::fabs(correctionD));
    const int portee = std::min(masque, static_cast<int>(plusLoin + unites * profondeur + 10.0));
    for (const auto& ligne : lignes)
        for (int k = 1; k <= portee; ++k)
            if (std::fabs(ligne[static_cast<std::size_t>((ecriture - k) & masque)]) >= 1e-10) return false;
    return true;
}

void MoteurReference::formesSuivantes(double& formeG, double& formeD) const noexcept
{
    auto avance = [](double phase, double pas)
    {
        phase += pas;
        return phase >= DEUX_PI ? phase - DEUX_PI : phase;
    };
    const double wow = avance(phaseWow, pasWow);
    double segment = positionSegment + pasSegment;
    double avant1 = hasardAvant1, apres1 = hasardApres1, avant2 = hasardAvant2, apres2 = hasardApres2;
    if (segment >= 1.0)
    {
        std::uint32_t g = graine; // a copy: only the next shapes are asked
        avant1 = apres1;
        apres1 = tirer(g);
        avant2 = apres2;
        apres2 = tirer(g);
        segment -= 1.0;
    }
    const double b = 0.5 - 0.5 * std::cos(std::numbers::pi * segment);
    formeG = 1.4 * std::sin(wow) + 0.5 * (avant1 + b * (apres1 - avant1)) +
             0.1 * std::sin(avance(phaseFlutterG, pasFlutterG));
    formeD = 1.4 * std::cos(wow) + 0.5 * (avant2 + b * (apres2 - avant2)) +
             0.1 * std::sin(avance(phaseFlutterD, pasFlutterD));
    if (positionGlissement < longueurGlissement)
    {
        const double poids = 0.5 + 0.5 * std::cos(std::numbers::pi * positionGlissement / longueurGlissement);
        formeG += correctionG * poids;
        formeD += correctionD * poids;
    }
}

void MoteurReference::placerModulation(std::int64_t position) noexcept
{
    const auto phase = [position](double pas)
    {
        double p = std::fmod(static_cast<double>(position) * pas, DEUX_PI);
        if (p < 0.0) p += DEUX_PI;
        return p < DEUX_PI ? p : 0.0;
    };
    phaseWow = phase(pasWow);
    phaseFlutterG = phase(pasFlutterG);
    phaseFlutterD = phase(pasFlutterD);

    const double segments = static_cast<double>(position) * pasSegment;
    const double k = std::floor(segments);
    positionSegment = segments - k;
    graine = 0x9E3779B9u;
    hasardAvant1 = hasardApres1 = hasardAvant2 = hasardApres2 = 0.0;
    // Every crossing of a segment boundary since position 0, as the loop makes them.
    for (double croisement = 1.0; croisement <= k; croisement += 1.0)
    {
        hasardAvant1 = hasardApres1;
        hasardApres1 = tirer(graine);
        hasardAvant2 = hasardApres2;
        hasardApres2 = tirer(graine);
    }
}

void MoteurReference::vider() noexcept
{
    for (auto& ligne : lignes)
        std::fill(ligne.begin(), ligne.end(), 0.0f);
    for (auto& s : surech)
        delai::viderSurech(s);
    ecriture = 0;
    fondu = false;
    positionSegment = 0.0;
    etatsHaut = {};
    etatsBas = {};
    phaseWow = phaseFlutterG = phaseFlutterD = 0.0;
    graine = 0x9E3779B9u;
    hasardAvant1 = hasardApres1 = hasardAvant2 = hasardApres2 = 0.0;
    correctionG = correctionD = 0.0;
    positionGlissement = longueurGlissement;
    enveloppe = 0.0;
    profondeurDb = 0.0;
    enMouvement = false;
    premier = true;
    duckingActuelDb = 0.0f;
}

void MoteurReference::poserCibles(const delai::Reglages& r) noexcept
{
    cible[FEEDBACK] = delai::assainir(r.feedback, 35.0, 0.0, 110.0) / 100.0;
    cible[LOG_HAUT] = std::log2(delai::assainir(r.coupeHaut, 8000.0, 1000.0, 20000.0));
    cible[LOG_BAS] = std::log2(delai::assainir(r.coupeBas, 150.0, 20.0, 2000.0));
    cible[DRIVE] = delai::assainir(r.drive, 0.0, 0.0, 100.0) / 100.0;
    cible[DUCKING] = delai::assainir(r.ducking, 0.0, 0.0, 100.0) / 100.0;
    cible[LARGEUR] = delai::assainir(r.largeur, 100.0, 0.0, 100.0) / 100.0;
    cible[MIX] = delai::assainir(r.mix, 25.0, 0.0, 100.0) / 100.0;
    const double sortieDb = delai::assainir(r.sortie, 0.0, -12.0, 12.0);
    cible[GAIN] = sortieDb == 0.0 ? 1.0 : std::pow(10.0, sortieDb / 20.0);
    cible[MODULATION] = delai::assainir(r.modulation, 10.0, 0.0, 100.0) / 100.0;
    cible[POIDS_MONO] = r.mode <= 0 ? 1.0 : 0.0;
    cible[POIDS_STEREO] = r.mode == 1 ? 1.0 : 0.0;
    cible[POIDS_PINGPONG] = r.mode >= 2 ? 1.0 : 0.0;

    if (premier) actuel = cible;
    enMouvement = actuel != cible;
}

void MoteurReference::poserTempsEcho(const delai::Reglages& r) noexcept
{
    const long long d = std::llround(delai::tempsEchoSecondes(r) * fs);
    if (d < ECHO_MIN)
        cibleRetard = RETARD_MIN_LIGNE;
    else
    {
        // Keep the longest delay (plus the 6 ms the modulation may add and the interpolator's reach)
        // inside the line.
        const long long plafond = masque - static_cast<long long>(0.006 * fs) - 32;
        cibleRetard = static_cast<int>(std::min(d - LATENCE, plafond));
    }
    tempsEffectifMs = (cibleRetard + LATENCE) * 1000.0 / fs;

    if (premier)
    {
        retard = cibleRetard;
        fondu = false;
        majFiltres();
        premier = false;
    }
}

bool MoteurReference::avancer() noexcept
{
    for (int i = FEEDBACK; i <= GAIN; ++i)
        actuel[i] += a * (cible[i] - actuel[i]);
    actuel[MODULATION] += aMod * (cible[MODULATION] - actuel[MODULATION]);
    for (int i = POIDS_MONO; i <= POIDS_PINGPONG; ++i)
        actuel[i] += aPoids * (cible[i] - actuel[i]);

    // An exponential glide never arrives: within 1e-6 of the target counts as there, which ends the
    // per-sample coefficient work.
    bool arrive = true;
    for (int i = 0; i < NB_VALEURS; ++i)
    {
        if (std::fabs(cible[i] - actuel[i]) <= 1e-6)
            actuel[i] = cible[i];
        else
            arrive = false;
    }
    majFiltres();
    return arrive;
}

void MoteurReference::majFiltres() noexcept
{
    const double pi = std::numbers::pi;

    // High cut. Above min(0.45 fs, 16 kHz) the tuning stops following the knob and the filter opens
    // progressively instead (g grows as 1/s²), reaching "no filter" at 20 kHz, so the top of the knob
    // fades the filter out rather than pushing it against the Nyquist frequency.
    const double fHaut = std::exp2(actuel[LOG_HAUT]);
    const double c = 0.45 * fs;
    const double dHaut = std::min(c, 16000.0);
    double gHaut = 0.0;
    if (fHaut <= dHaut)
        gHaut = std::tan(pi * (fHaut < 1.0 ? 1.0 : std::min(c, fHaut)) / fs);
    else if (fHaut >= 20000.0)
        gHaut = INFINITY;
    else
    {
        const double t =
            std::min(1.0, (std::log2(fHaut) - std::log2(dHaut)) / (std::log2(20000.0) - std::log2(dHaut)));
        const double s = t < 0.0 ? 1.0 : 1.0 - t;
        gHaut = std::tan(pi * dHaut / fs) / (s * s);
    }
    coefsHaut = coefsSvf(gHaut);

    // Low cut: tuned directly, kept under 0.45 fs at low sample rates.
    const double fBas = std::exp2(actuel[LOG_BAS]);
    coefsBas = coefsSvf(std::tan(pi * (fBas < 1.0 ? 1.0 : std::min(c, fBas)) / fs));

    gainDrive = std::pow(10.0, actuel[DRIVE] * 12.0 / 20.0); // 0 to +12 dB into the saturator
}

double MoteurReference::lire(const float* ligne, double retardLecture) const noexcept
{
    const int entier = static_cast<int>(retardLecture);
    const double fraction = retardLecture - entier;
    if (fraction == 0.0) return ligne[(ecriture - entier) & masque];
    const double p = delai::NOYAU_PHASES * fraction;
    const int r = std::min(delai::NOYAU_PHASES - 1, static_cast<int>(p));
    const double t = p - r;
    const double* k0 = noyau.data() + r * delai::NOYAU_PRISES;
    const double* k1 = k0 + delai::NOYAU_PRISES;
    const int debut = ecriture - entier - 8;
    double somme = 0.0;
    for (int k = 0; k < delai::NOYAU_PRISES; ++k)
        somme += (k0[k] + t * (k1[k] - k0[k])) * ligne[(debut + k) & masque];
    return somme;
}

double MoteurReference::passerSaturation(delai::Surech& s, double x, double drive, double gain) const noexcept
{
    return passerSaturationScalaire(bandes, s, x, drive, gain);
}
} // namespace reference
