#pragma once

// The engine's arithmetic written the plain way, one scalar operation after another in the order the
// processing is defined: every sum accumulated tap by tap, every curve through the standard library.
// The shipped engine reorders sums and evaluates its curves with vector code; the tests run both over
// the same material and require the same output. Test-only: never linked into the plug-in.

#include "DemiBande.h"
#include "Reglages.h"
#include "Surech.h"

#include <array>
#include <cstdint>
#include <vector>

namespace reference
{
// The drift's linear congruential generator (Numerical Recipes constants), uniform in [-1, 1) from
// its top 24 bits. Deterministic, so every instance and every render sways the same way.
inline double tirer(std::uint32_t& etat) noexcept
{
    etat = etat * 1664525u + 1013904223u;
    return static_cast<double>(etat >> 8) * (1.0 / 8388608.0) - 1.0;
}

struct Svf
{
    double g = 1.0, k = 1.0, a1 = 1.0, a2 = 1.0, a3 = 1.0;
    bool passeTout = false; // cut-off beyond the band: output = input, states those of a pass-through
};

struct EtatSvf
{
    double z1 = 0.0, z2 = 0.0;
};

class MoteurReference
{
  public:
    struct Traces
    {
        float* niveauEchos = nullptr;
        float* duckingDb = nullptr;
    };
    static constexpr int LATENCE = delai::LATENCE_SURECH;

    void preparer(double fs, int, int);
    void vider() noexcept;
    // The modulation as it would be at timeline sample `position` after running from 0 without a
    // break: phases from the position, the drift's draws replayed one by one. At once when the lines
    // hold nothing above 1e-10 where the reads reach; otherwise the shapes start from the values they
    // were about to take and glide to the timeline's over delai::Moteur::GLISSEMENT_S.
    void poserPosition(std::int64_t position) noexcept;
    void traiter(float* const* canaux, int nbCanaux, int nbEchantillons, const delai::Reglages& reglages,
                 Traces* traces) noexcept;
    float duckingActuelDb = 0.0f;
    double tempsEffectifMs = 500.0;

    // One sample through the oversampled saturation, tap by tap.
    double passerSaturation(delai::Surech& s, double x, double drive, double gain) const noexcept;

  private:
    enum Valeur
    {
        FEEDBACK,
        LOG_HAUT,
        LOG_BAS,
        DRIVE,
        DUCKING,
        LARGEUR,
        MIX,
        GAIN,
        MODULATION,
        POIDS_MONO,
        POIDS_STEREO,
        POIDS_PINGPONG,
        NB_VALEURS
    };
    using Valeurs = std::array<double, NB_VALEURS>;
    static constexpr Valeurs VALEURS_INITIALES = {0.35, 0.0, 0.0, 0.0, 0.0, 1.0,
                                                  0.25, 1.0, 0.1, 0.0, 0.0, 1.0};

    void poserCibles(const delai::Reglages& r) noexcept;
    void poserTempsEcho(const delai::Reglages& r) noexcept;
    bool avancer() noexcept;
    void majFiltres() noexcept;
    double lire(const float* ligne, double retard) const noexcept;
    template <bool STEREO> void boucle(float* gauche, float* droite, int n, Traces* traces) noexcept;

    double fs = 48000.0;
    double a = 1.0, aMod = 1.0, aPoids = 1.0;
    Valeurs actuel = VALEURS_INITIALES;
    Valeurs cible = VALEURS_INITIALES;
    bool enMouvement = false;
    bool premier = true;
    bool pret = false;

    Svf coefsHaut, coefsBas;
    std::array<EtatSvf, 2> etatsHaut{}, etatsBas{};
    double gainDrive = 1.0;

    delai::DemiBandes bandes;
    std::array<delai::Surech, 2> surech{};

    std::array<std::vector<float>, 2> lignes;
    int masque = 0;
    int ecriture = 0;
    std::vector<double> noyau;

    double retard = 0.0;
    int cibleRetard = 0;
    bool fondu = false;
    double destination = 0.0;
    int positionFondu = 0;
    int longueurFondu = 1;

    double phaseWow = 0.0, phaseFlutterG = 0.0, phaseFlutterD = 0.0;
    double pasWow = 1.0, pasFlutterG = 1.0, pasFlutterD = 1.0;
    double hasardAvant1 = 0.0, hasardApres1 = 0.0, hasardAvant2 = 0.0, hasardApres2 = 0.0;
    double positionSegment = 0.0, pasSegment = 1.0;
    std::uint32_t graine = 0x9E3779B9u;
    void placerModulation(std::int64_t position) noexcept;
    void formesSuivantes(double& formeG, double& formeD) const noexcept;
    bool lignesSilencieuses() const noexcept;
    double correctionG = 0.0, correctionD = 0.0;
    int positionGlissement = 1, longueurGlissement = 1;

    double enveloppe = 0.0;
    double profondeurDb = 0.0;
    double coefEnvAttaque = 1.0, coefEnvRelache = 1.0, coefProfAttaque = 1.0, coefProfRelache = 1.0;
};
} // namespace reference
