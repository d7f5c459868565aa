#pragma once

#include "DemiBande.h"
#include "Filtre.h"
#include "Reglages.h"
#include "Surech.h"
#include "SurechStereo.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// The echo engine: two delay lines (left, right) in a feedback loop whose repeats are filtered,
// saturated at 8×, swayed by wow and flutter, ducked under the dry signal, placed in mono, stereo or
// ping-pong and mixed with the dry signal. It knows nothing of the host: it gets a settings snapshot
// with every block and works in place on raw float arrays, in double precision inside.
//
// Threads: `preparer` and `vider` on the owner's thread when audio is stopped (or `vider` on the audio
// thread), `traiter` on the audio thread only. `tempsEffectifMs` and `duckingActuelDb` may be read from
// any thread.

namespace delai
{
class Moteur
{
  public:
    using DemiBande = delai::DemiBande;
    using Surech = delai::Surech;

    // Optional per-sample traces of a block: the echo level after ducking and limiting (before the
    // mix), and the ducking depth in dB. Either pointer may be null.
    struct Traces
    {
        float* niveauEchos = nullptr;
        float* duckingDb = nullptr;
    };

    // Delay of the saturation stage inside the loop, subtracted from the line delay.
    static constexpr int LATENCE = LATENCE_SURECH;

    // Prepares for a sample rate (anything not finite or not above 0 counts as 48 kHz). The block size
    // arguments have no influence. Allocates the lines, the kernel, the half-band designs and the
    // crossfade's and the glide's weights.
    // Highest sample rate prepared for; a higher one is prepared as this. Its lines (2^23 samples
    // each) still fit the int indices and the allocation stays reasonable: far above it the mask
    // would overflow an int, and past about 1.5e18 Hz the size could not be reached by doubling.
    static constexpr double FREQUENCE_MAX = 768000.0;

    void preparer(double fs, int, int);

    // Clears the running state (lines, filters, oscillators, ducking, crossfade); the next block starts
    // directly at its settings without gliding. Never allocates.
    void vider() noexcept;

    // Puts the wow, the flutters and the random drift where they would be at sample `position` of the
    // host's timeline had they run from position 0 (after `vider`) without a break: the phases follow
    // from the position, the drift's segment and its random values from the segment index (the
    // generator jumps ahead). Two renders of the same passage thus sway identically, wherever the
    // transport came from. Only the modulation moves; lines, filters and settings are untouched.
    //
    // While the echoes sound (the lines hold something above SEUIL_BOUCLE where the reads reach), a
    // step in the sway would step their read positions: a tick at a loop's wrap, a zipper from a host
    // whose timeline does not advance one block per block. Then the sway glides there instead: it
    // starts from the value it was about to take (to rounding: formesSuivantes takes the library's sine
    // and cosine where the loop has its vector ones, a few units in the last place apart) and joins the
    // timeline's over GLISSEMENT_S (a raised cosine), so the echoes bend and never step. Silent echoes
    // cannot be heard stepping: the sway jumps, and a render started from silence sways exactly as the
    // same passage does in any other render. Never allocates.
    void poserPosition(std::int64_t position) noexcept;
    // Time over which the sway joins the timeline's when a position comes while the echoes sound. Half a
    // second is about a quarter of the wow's 1.8 s period, the time the wow itself takes to swing from
    // its centre to a peak: the glide moves the sway at the pace the sway moves anyway. Its bend peaks
    // at π / (2 GLISSEMENT_S) times the correction per second: 3.1 units of depth per second for a
    // correction of one unit, under the wow's own 4.8 (1.4 × 2π × 0.55 Hz), and 12.6 for the largest a
    // single position gives (4 units), about the whole sway's fastest (wow, flutter and drift together
    // reach 11.7; at 100 % modulation a unit is 1 ms, so 12.6 units/s bend the pitch by 1.3 %, 22
    // cents). Shorter would bend faster than the sway ever does; longer would keep a render off the
    // timeline's sway longer (it takes the timeline's exactly from the glide's end on).
    static constexpr double GLISSEMENT_S = 0.5;

    // Processes a block in place. One channel, or two when `nbCanaux` >= 2 and the second pointer is
    // set; further channels are left alone. Does nothing before `preparer`.
    void traiter(float* const* canaux, int nbCanaux, int nbEchantillons, const Reglages& reglages,
                 Traces* traces) noexcept;

    bool estPret() const noexcept { return pret; }
    double frequence() const noexcept { return fs; }

    // The echo time in use in ms (the requested time, except below 87 samples or past the line
    // length), published at the start of every block. Relaxed loads and stores: a plain value.
    std::atomic<double> tempsEffectifMs{500.0};
    // The ducking depth in dB (>= 0) at the end of the last block.
    std::atomic<float> duckingActuelDb{0.0f};

    // The building blocks, reachable for tests and for anyone who needs the same processing.
    static DemiBande concevoir(int taille, double nonUtilise) { return delai::concevoir(taille, nonUtilise); }
    static void viderSurech(Surech& s) noexcept { delai::viderSurech(s); }
    // One sample of one channel through the oversampled saturation with this engine's designs (after
    // `preparer`), summed tap by tap. The loop runs both lines through the same stage at once, over
    // runs of consecutive samples laid out for vectors (SurechStereo.h); the two agree to the last few
    // bits.
    double passerSaturation(Surech& s, double x, double drive, double gain) const noexcept
    {
        return delai::passerSaturation(bandes, s, x, drive, gain);
    }
    // Interpolated read of line `canal` (0 left, 1 right) `retard` samples back (9 to length - 32);
    // 0 before `preparer`.
    double lire(int canal, double retard) const noexcept;
    // One smoothing step of the twelve glided values; true once they all sit on their targets.
    bool avancer() noexcept;
    // Filter coefficients and drive gain from the current (smoothed) values.
    void majFiltres() noexcept;

    // Observation of the echo-time machinery (tests, diagnostics).
    double retardActuel() const noexcept { return retard; }
    int retardCible() const noexcept { return cibleRetard; }
    bool fonduEnCours() const noexcept { return fondu; }
    int longueurLigne() const noexcept { return masque + 1; }

  private:
    // The twelve glided values, current and target, in this order.
    enum Valeur
    {
        FEEDBACK,   // loop gain 0–1.1
        LOG_HAUT,   // log2 of the high cut in Hz (cut-offs glide exponentially in frequency)
        LOG_BAS,    // log2 of the low cut in Hz
        DRIVE,      // 0–1
        DUCKING,    // 0–1
        LARGEUR,    // width 0–1
        MIX,        // 0–1
        GAIN,       // linear output gain
        MODULATION, // 0–1
        POIDS_MONO, // mode weights: one of the three is 1 at rest, they crossfade on a change
        POIDS_STEREO,
        POIDS_PINGPONG,
        NB_VALEURS
    };
    using Valeurs = std::array<double, NB_VALEURS>;
    static constexpr Valeurs VALEURS_INITIALES = {0.35, 0.0, 0.0, 0.0, 0.0, 1.0,
                                                  0.25, 1.0, 0.1, 0.0, 0.0, 1.0};

    void poserCibles(const Reglages& r) noexcept;
    void poserTempsEcho(const Reglages& r) noexcept;

    // The per-sample loop works through blocks in slices of at most TRANCHE samples: what does not
    // depend on the feedback loop (ducking gain, modulation shapes) is computed for a whole slice
    // first, eight samples at a time, then the loop runs sample by sample.
    static constexpr int TRANCHE = 256;
    // Raw views of what the loop reads and writes, taken once per block.
    struct Acces
    {
        float* gauche;
        float* droite;
        float* traceNiveau;
        float* traceDucking;
        float* ligneG;
        float* ligneD;
        const double* noyau;
        const double* ecartsNoyau;
        const double* poidsFondu;
        double* actuel;
        const double* cible;
    };
    // One slice [debut, debut + n), n <= TRANCHE. Compiled once per instruction set (JEU: 0 baseline,
    // 1 AVX2 + FMA, 2 AVX-512), chosen in `preparer` from what the processor offers.
    template <int JEU, bool STEREO> void boucleVectorielle(const Acces& acces, int debut, int n) noexcept;
    // The same slice while the echoes are silent (see `peutReposer`): everything but the loop.
    template <int JEU, bool STEREO> void boucleRepos(const Acces& acces, int debut, int n) noexcept;
    template <int JEU, bool STEREO> void duckingTranche(const Acces& acces, int debut, int n) noexcept;
    template <int JEU> void oscillateursTranche(int n, bool moduler) noexcept;
    // The loop of a slice whose settings do not glide and whose reads all lie before the slice: the
    // reads, the loop's inputs and the outputs then run as separate passes. False, with nothing
    // changed, when a read would reach the slice's own writes.
    template <int JEU, bool STEREO> bool boucleReglee(const Acces& acces, int debut, int n) noexcept;

    // Rest. Once the loop has held nothing above SEUIL_BOUCLE (-200 dBFS) for longer than its reads
    // reach back, nothing glides and the input of a slice stays at or below SEUIL_ENTREE (-120 dBFS),
    // the echoes cannot be told from silence: the slice skips the loop (boucleRepos). The output then
    // differs from the full computation by less than 1e-9 of full scale (the loop's content times the
    // echo gain), and input below SEUIL_ENTREE during rest does not enter the loop (its echoes would
    // lie at -120 dBFS times the feedback, far below hearing). Sound above SEUIL_ENTREE anywhere in a
    // slice runs the whole slice in full, from its first sample.
  public:
    static constexpr double SEUIL_BOUCLE = 1e-10;
    static constexpr double SEUIL_ENTREE = 1e-6;
    // True while the engine skips its loop (the last slice rested).
    bool enRepos() const noexcept { return auRepos; }

  private:
    static constexpr int CALME_MAX = 1 << 30;
    // Decides whether the slice [debut, debut + n) may rest; entering rest clears the filter and
    // oversampling states, which only hold values below SEUIL_BOUCLE by then.
    bool peutReposer(const Acces& acces, bool stereo, int debut, int n) noexcept;

    // Rate and smoothing.
    double fs = 48000.0;
    double a = 1.0;      // one-pole smoothing coefficient of the 20 ms glide
    double aMod = 1.0;   // 50 ms glide of the modulation depth
    double aPoids = 1.0; // 8 ms glide of the mode weights

    Valeurs actuel = VALEURS_INITIALES;
    Valeurs cible = VALEURS_INITIALES;
    bool enMouvement = false;
    bool premier = true;
    bool pret = false;

    CoefsSvf coefsHaut;
    CoefsSvf coefsBas;
    std::array<EtatSvf, 2> etatsHaut{};
    std::array<EtatSvf, 2> etatsBas{};
    double gainDrive = 1.0;

    DemiBandes bandes;
    PrisesStereo prises;
    SurechStereo surech;
    int jeu = 0;

    // Delay lines: float storage (the echoes are audio, float precision is plenty and halves the
    // memory), power-of-two length so a mask wraps the indices. `ecriture` is the slot the current
    // sample will be written to in both lines. Each line carries a copy of its first 16 slots after its
    // end, so the 16 taps of a read are always one contiguous run.
    static constexpr int MIROIR = 16;
    std::array<std::vector<float>, 2> lignes;
    int masque = 0;
    int ecriture = 0;

    std::vector<double> noyau;
    std::vector<double> ecartsNoyau; // row i + 1 minus row i, for the interpolation between rows
    std::vector<double> poidsFondu;  // raised-cosine crossfade weight at each crossfade position

    // Echo time, in samples of line delay (the echo arrives LATENCE samples later still).
    double retard = 0.0;
    int cibleRetard = 0;
    bool fondu = false;
    double destination = 0.0;
    int positionFondu = 0;
    int longueurFondu = 1;

    // Wow (0.55 Hz), two flutters (6.1 and 7.3 Hz) and two random drifts (new values every 0.7 s).
    double phaseWow = 0.0, phaseFlutterG = 0.0, phaseFlutterD = 0.0;
    double pasWow = 1.0, pasFlutterG = 1.0, pasFlutterD = 1.0;
    double hasardAvant1 = 0.0, hasardApres1 = 0.0, hasardAvant2 = 0.0, hasardApres2 = 0.0;
    double positionSegment = 0.0, pasSegment = 1.0;
    std::uint32_t graine = 0x9E3779B9u;
    // The glide toward the timeline's sway after a position told while the echoes sounded: what was
    // added to each side's shape (offset per unit of depth) at the glide's start, faded out by a raised
    // cosine over `longueurGlissement` samples; `positionGlissement` samples of it have passed (the
    // glide is over when it reaches the length).
    double correctionG = 0.0, correctionD = 0.0;
    int positionGlissement = 1, longueurGlissement = 1;
    std::vector<double> poidsGlissement; // the raised cosine's weight at each position of the glide
    // The shapes of both sides at the next sample, glide included: the loop's arithmetic one sample at
    // a time, with the library's sine and cosine where the loop has its vector ones (Vecteurs.h), so
    // equal to what the loop will take to a few units in the last place.
    void formesSuivantes(double& formeG, double& formeD) const noexcept;
    // Puts the oscillators and the drift at a timeline position, at once.
    void placerModulation(std::int64_t position) noexcept;
    // No glide: no correction, its position at its end.
    void arreterGlissement() noexcept;
    // How many samples back from the next write the reads may reach with the echo time, modulation and
    // glide now in play: the farthest slot a read's taps touch, plus the late write. Both rest
    // (peutReposer) and a timeline position (poserPosition) ask this one bound.
    double porteeLectures() const noexcept;
    // True when nothing above SEUIL_BOUCLE lies where the reads may reach (porteeLectures).
    bool lignesSilencieuses() const noexcept;

    // Ducking: detector envelope (linear) and depth (dB) with their one-pole coefficients.
    double enveloppe = 0.0;
    double profondeurDb = 0.0;
    double coefEnvAttaque = 1.0, coefEnvRelache = 1.0, coefProfAttaque = 1.0, coefProfRelache = 1.0;

    // Saturation: how many samples in a row have entered it quiet enough for the series form of the
    // curve (capped at FENETRE_SERIE, which covers every history the curve's inputs come from), the
    // drive gain they were checked at, and the largest gain of the interpolators from the base rate
    // to 8× (sum of the magnitudes of their taps).
    static constexpr int FENETRE_SERIE = 160;
    int depuisFort = 0;
    double gainVu = 1.0;
    double gainCreteSurech = 1.0;

    // Samples since the loop last held something above SEUIL_BOUCLE (capped at CALME_MAX).
    int calme = CALME_MAX;
    bool auRepos = false;

    // Per-slice precomputations: echo gain and depth of the ducking, modulation offsets per unit of
    // depth (left and right) at every sample of the slice.
    double gainsDucking[TRANCHE] = {};
    double profondeurs[TRANCHE] = {};
    double formesG[TRANCHE] = {};
    double formesD[TRANCHE] = {};
    // Per-slice reads of a settled slice (boucleReglee): positions, crossfade weights, echoes.
    double positionsG[TRANCHE] = {};
    double positionsD[TRANCHE] = {};
    double destinationsG[TRANCHE] = {};
    double destinationsD[TRANCHE] = {};
    double poidsLus[TRANCHE] = {};
    double echosG[TRANCHE] = {};
    double echosD[TRANCHE] = {};
};
} // namespace delai
