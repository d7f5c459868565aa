// Preparation, reset, settings targets, echo timing, smoothing and filter coefficients of the engine.
// The per-sample loop is in Traitement.cpp.

#include "Moteur.h"

#include "JeuInstructions.h"
#include "Noyau.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace delai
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
constexpr int ECHO_MIN = RETARD_MIN_LIGNE + Moteur::LATENCE;

// The drift's generator, s <- s x 1664525 + 1013904223 (mod 2^32), and what the loop makes of a state.
constexpr std::uint32_t MULTIPLICATEUR = 1664525u;
constexpr std::uint32_t INCREMENT = 1013904223u;
constexpr std::uint32_t GRAINE_DEPART = 0x9E3779B9u;

double valeurTirage(std::uint32_t etat) noexcept
{
    return static_cast<double>(etat >> 8) * (1.0 / 8388608.0) - 1.0;
}

// The generator's state after `pas` steps from `etat`, in log2(pas) steps: n steps of s -> a s + c
// are one affine map (A, C), composed by squaring. Counting modulo 2^32 is exact since the
// generator's period is 2^32, so a negative count (wrapped) steps backwards.
std::uint32_t sauter(std::uint32_t etat, std::uint32_t pas) noexcept
{
    std::uint32_t aTotal = 1u, cTotal = 0u;                            // the map of the steps taken so far
    std::uint32_t aPuissance = MULTIPLICATEUR, cPuissance = INCREMENT; // 2^bit steps
    while (pas != 0u)
    {
        if ((pas & 1u) != 0u)
        {
            aTotal = aTotal * aPuissance;
            cTotal = cTotal * aPuissance + cPuissance;
        }
        cPuissance = cPuissance * aPuissance + cPuissance;
        aPuissance = aPuissance * aPuissance;
        pas >>= 1u;
    }
    return aTotal * etat + cTotal;
}

// A phase of `pas` radians per sample after `n` samples, in [0, 2 pi).
double phaseA(double pas, std::int64_t n) noexcept
{
    double phase = std::fmod(static_cast<double>(n) * pas, DEUX_PI);
    if (phase < 0.0) phase += DEUX_PI;
    return phase < DEUX_PI ? phase : 0.0;
}

} // namespace

void Moteur::preparer(double frequenceEchantillonnage, int, int)
{
    fs = (std::isfinite(frequenceEchantillonnage) && frequenceEchantillonnage > 0.0)
             ? std::min(frequenceEchantillonnage, FREQUENCE_MAX)
             : 48000.0;

    bandes.bande1x = delai::concevoir(139, 0.0);
    bandes.bande2x = delai::concevoir(31, 0.0);
    bandes.bande4x = delai::concevoir(19, 0.0);
    arrangerPrises(bandes, prises);
    gainCreteSurech = 1.0;
    for (const DemiBande* b : {&bandes.bande1x, &bandes.bande2x, &bandes.bande4x})
    {
        // An interpolator's outputs are 2 Σ taps × history, or one past input (gain 1).
        double somme = 0.0;
        for (double prise : b->pairs)
            somme += std::fabs(prise);
        gainCreteSurech *= std::max(1.0, 2.0 * somme);
    }
    jeu = jeuDisponible();

    // Room for 6 s of echo, 10 ms of modulation swing below and above, the interpolator's taps and the
    // saturation latency, rounded up to a power of two so a mask wraps the indices.
    const double besoin = 6.0 * fs + 0.01 * fs + 64.0 + LATENCE;
    std::size_t longueur = 1;
    while (static_cast<double>(longueur) < besoin)
        longueur *= 2;
    for (auto& ligne : lignes)
        ligne.assign(longueur + MIROIR, 0.0f);
    masque = static_cast<int>(longueur - 1);

    construireNoyau(noyau);
    ecartsNoyau.assign(static_cast<size_t>(NOYAU_PHASES * NOYAU_PRISES), 0.0);
    for (size_t k = 0; k < ecartsNoyau.size(); ++k)
        ecartsNoyau[k] = noyau[k + NOYAU_PRISES] - noyau[k];

    pasWow = DEUX_PI * 0.55 / fs;
    pasFlutterG = DEUX_PI * 6.1 / fs;
    pasFlutterD = DEUX_PI * 7.3 / fs;
    pasSegment = 1.0 / (0.7 * fs);
    longueurGlissement = std::max(1, static_cast<int>(std::lround(GLISSEMENT_S * fs)));
    // The glide's raised cosine, from 1 down toward 0: a varispeed host starts a glide at every block, so
    // the loop reads its weights here rather than taking a cosine per sample.
    poidsGlissement.resize(static_cast<size_t>(longueurGlissement));
    for (int p = 0; p < longueurGlissement; ++p)
        poidsGlissement[static_cast<size_t>(p)] =
            0.5 + 0.5 * std::cos(std::numbers::pi * p / longueurGlissement);

    // Ducking: the detector grabs the voice in 1 ms and lets go over 50 ms; the depth dips in 15 ms and
    // recovers over 100 ms, so the echoes swell back between phrases without pumping.
    coefEnvAttaque = unPole(0.001, fs);
    coefEnvRelache = unPole(0.050, fs);
    coefProfAttaque = unPole(0.015, fs);
    coefProfRelache = unPole(0.100, fs);

    longueurFondu = std::max(1, static_cast<int>(std::lround(0.05 * fs))); // 50 ms crossfade
    poidsFondu.resize(static_cast<size_t>(longueurFondu));
    for (int p = 0; p < longueurFondu; ++p)
        poidsFondu[static_cast<size_t>(p)] = 0.5 - 0.5 * std::cos(std::numbers::pi * p / longueurFondu);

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

void Moteur::vider() noexcept
{
    for (auto& ligne : lignes)
        std::fill(ligne.begin(), ligne.end(), 0.0f);
    viderSurechStereo(surech);
    ecriture = 0;
    fondu = false;
    positionSegment = 0.0;
    etatsHaut = {};
    etatsBas = {};
    phaseWow = phaseFlutterG = phaseFlutterD = 0.0;
    graine = GRAINE_DEPART;
    hasardAvant1 = hasardApres1 = hasardAvant2 = hasardApres2 = 0.0;
    arreterGlissement();
    enveloppe = 0.0;
    profondeurDb = 0.0;
    enMouvement = false;
    premier = true;
    calme = CALME_MAX; // everything is zero: the loop is silent
    depuisFort = 0;
    gainVu = 1.0;
    auRepos = false;
    duckingActuelDb.store(0.0f, std::memory_order_relaxed);
}

void Moteur::poserPosition(std::int64_t position) noexcept
{
    // Silent echoes: the sway jumps to the timeline's. Otherwise the shapes the loop was about to use
    // (a running glide included) and those the timeline gives: their difference is added at the
    // glide's start and fades out. Two shapes differ by at most 4 (each lies within ±2); a larger
    // correction could only build up from positions told over and over in the middle of glides, and
    // is held there so the offsets stay within the lines' margin.
    const bool glisser = !lignesSilencieuses();
    double avantG = 0.0, avantD = 0.0;
    if (glisser) formesSuivantes(avantG, avantD);
    placerModulation(position);
    arreterGlissement();
    if (!glisser) return;
    double apresG, apresD;
    formesSuivantes(apresG, apresD);
    correctionG = std::clamp(avantG - apresG, -4.0, 4.0);
    correctionD = std::clamp(avantD - apresD, -4.0, 4.0);
    positionGlissement = 0;
}

void Moteur::arreterGlissement() noexcept
{
    correctionG = correctionD = 0.0;
    positionGlissement = longueurGlissement;
}

double Moteur::porteeLectures() const noexcept
{
    // The longest delay in play: the current one, its target, a crossfade's destination.
    double plusLoin = std::max(retard, static_cast<double>(cibleRetard));
    if (fondu) plusLoin = std::max(plusLoin, destination);
    // The sway's depth (`decalages`): the modulation (which glides between its value and its target) in
    // ms, at most an eighth of the echo time; the crossfade's reads take the depth of the delay they
    // leave, which is never longer than `plusLoin`.
    const double modulation = std::max(actuel[MODULATION], cible[MODULATION]);
    const double profondeur =
        modulation > 0.0 ? std::min(modulation * fs / 1000.0, (plusLoin + LATENCE) / 8.0) : 0.0;
    // The shapes lie within ±2 units of depth (wow 1.4, drift 0.5, flutter 0.1); while a glide toward a
    // timeline position lasts, its correction (at most 4) adds to them.
    double unites = 2.0;
    if (positionGlissement < longueurGlissement)
        unites += std::max(std::fabs(correctionG), std::fabs(correctionD));
    // A read at position p takes the 16 slots from p - 7 to p + 8 back; the write of the sample being
    // read for lands after its reads.
    return plusLoin + unites * profondeur + 8.0 + 2.0;
}

bool Moteur::lignesSilencieuses() const noexcept
{
    // `calme` counts the samples since the loop last held something above SEUIL_BOUCLE, what enters the
    // saturation included (it reaches the lines LATENCE samples later).
    return static_cast<double>(calme) > porteeLectures();
}

void Moteur::formesSuivantes(double& formeG, double& formeD) const noexcept
{
    // One step of the oscillators and the drift, as the loop takes it, on copies.
    auto avance = [](double phase, double pas)
    {
        phase += pas;
        return phase >= DEUX_PI ? phase - DEUX_PI : phase;
    };
    const double wow = avance(phaseWow, pasWow);
    const double flutterG = avance(phaseFlutterG, pasFlutterG);
    const double flutterD = avance(phaseFlutterD, pasFlutterD);
    double segment = positionSegment + pasSegment;
    double avant1 = hasardAvant1, apres1 = hasardApres1, avant2 = hasardAvant2, apres2 = hasardApres2;
    if (segment >= 1.0)
    {
        const std::uint32_t s1 = graine * MULTIPLICATEUR + INCREMENT;
        const std::uint32_t s2 = s1 * MULTIPLICATEUR + INCREMENT;
        avant1 = apres1;
        apres1 = valeurTirage(s1);
        avant2 = apres2;
        apres2 = valeurTirage(s2);
        segment -= 1.0;
    }
    const double b = 0.5 - 0.5 * std::cos(std::numbers::pi * segment);
    formeG = 1.4 * std::sin(wow) + 0.5 * (avant1 + b * (apres1 - avant1)) + 0.1 * std::sin(flutterG);
    formeD = 1.4 * std::cos(wow) + 0.5 * (avant2 + b * (apres2 - avant2)) + 0.1 * std::sin(flutterD);
    if (positionGlissement < longueurGlissement)
    {
        const double poids = poidsGlissement[static_cast<size_t>(positionGlissement)];
        formeG += correctionG * poids;
        formeD += correctionD * poids;
    }
}

void Moteur::placerModulation(std::int64_t position) noexcept
{
    // The loop advances every oscillator before it uses it: the state before sample n is n steps
    // from the state `vider` leaves at position 0.
    phaseWow = phaseA(pasWow, position);
    phaseFlutterG = phaseA(pasFlutterG, position);
    phaseFlutterD = phaseA(pasFlutterD, position);

    // Segments of 0.7 s; each crossing draws two values (drift 1, drift 2). Segment k >= 1 glides
    // from draws 2k - 3, 2k - 2 to draws 2k - 1, 2k (draw j from the state j steps after the start);
    // `vider` starts segment 0 from four zeros and segment 1 from two. Before the timeline's start (a
    // pre-roll) the drift starts from rest, as after `vider`.
    const double segments = static_cast<double>(position) * pasSegment;
    const double k = std::floor(segments);
    positionSegment = segments - k;
    if (!(positionSegment >= 0.0 && positionSegment < 1.0)) positionSegment = 0.0;
    if (k < 1.0)
    {
        hasardAvant1 = hasardAvant2 = hasardApres1 = hasardApres2 = 0.0;
        graine = GRAINE_DEPART; // nothing drawn yet
        return;
    }
    const auto tirages = static_cast<std::uint32_t>(2 * static_cast<std::uint64_t>(k)); // mod 2^32
    if (k < 2.0)
    {
        hasardAvant1 = hasardAvant2 = 0.0;
    }
    else
    {
        const std::uint32_t s = sauter(GRAINE_DEPART, tirages - 3u);
        hasardAvant1 = valeurTirage(s);
        hasardAvant2 = valeurTirage(s * MULTIPLICATEUR + INCREMENT);
    }
    const std::uint32_t s1 = sauter(GRAINE_DEPART, tirages - 1u);
    const std::uint32_t s2 = s1 * MULTIPLICATEUR + INCREMENT;
    hasardApres1 = valeurTirage(s1);
    hasardApres2 = valeurTirage(s2);
    graine = s2;
}

void Moteur::poserCibles(const Reglages& r) noexcept
{
    cible[FEEDBACK] = assainir(r.feedback, 35.0, 0.0, 110.0) / 100.0;
    cible[LOG_HAUT] = std::log2(assainir(r.coupeHaut, 8000.0, 1000.0, 20000.0));
    cible[LOG_BAS] = std::log2(assainir(r.coupeBas, 150.0, 20.0, 2000.0));
    cible[DRIVE] = assainir(r.drive, 0.0, 0.0, 100.0) / 100.0;
    cible[DUCKING] = assainir(r.ducking, 0.0, 0.0, 100.0) / 100.0;
    cible[LARGEUR] = assainir(r.largeur, 100.0, 0.0, 100.0) / 100.0;
    cible[MIX] = assainir(r.mix, 25.0, 0.0, 100.0) / 100.0;
    const double sortieDb = assainir(r.sortie, 0.0, -12.0, 12.0);
    cible[GAIN] = sortieDb == 0.0 ? 1.0 : std::pow(10.0, sortieDb / 20.0);
    cible[MODULATION] = assainir(r.modulation, 10.0, 0.0, 100.0) / 100.0;
    cible[POIDS_MONO] = r.mode <= 0 ? 1.0 : 0.0;
    cible[POIDS_STEREO] = r.mode == 1 ? 1.0 : 0.0;
    cible[POIDS_PINGPONG] = r.mode >= 2 ? 1.0 : 0.0;

    if (premier) actuel = cible;
    enMouvement = actuel != cible;
}

void Moteur::poserTempsEcho(const Reglages& r) noexcept
{
    const long long d = std::llround(tempsEchoSecondes(r) * fs);
    if (d < ECHO_MIN)
        cibleRetard = RETARD_MIN_LIGNE;
    else
    {
        // Keep the longest delay (plus the 6 ms the modulation may add and the interpolator's reach)
        // inside the line.
        const long long plafond = masque - static_cast<long long>(0.006 * fs) - 32;
        cibleRetard = static_cast<int>(std::min(d - LATENCE, plafond));
    }
    tempsEffectifMs.store((cibleRetard + LATENCE) * 1000.0 / fs, std::memory_order_relaxed);

    if (premier)
    {
        retard = cibleRetard;
        fondu = false;
        majFiltres();
        premier = false;
    }
}

bool Moteur::avancer() noexcept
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

void Moteur::majFiltres() noexcept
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

double Moteur::lire(int canal, double retardLecture) const noexcept
{
    if (!pret || canal < 0 || canal > 1) return 0.0;
    return lireInterpole(lignes[canal].data(), masque, ecriture, noyau.data(), retardLecture);
}
} // namespace delai
