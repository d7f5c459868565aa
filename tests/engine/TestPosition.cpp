// Restarting the modulation from a timeline position: the wow, the flutters and the random drift
// must be exactly where an uninterrupted run from position 0 would have them, so that a render
// started anywhere sways as the same passage does in a render from the top.

#include "CompteAllocations.h"
#include "OutilsMoteur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double FS = 48000.0;
constexpr int SEGMENT = 33600; // 0.7 s of random drift at 48 kHz

// Echoes only, swaying as much as they can: every difference in the modulation shows in the output.
delai::Reglages reglagesModules()
{
    delai::Reglages r;
    r.modulation = 100.0f;
    r.mode = 1;
    r.mix = 100.0f;
    r.feedback = 50.0f;
    r.sync = false;
    r.temps = 40.0f;
    return r;
}

struct Sortie
{
    std::vector<float> gauche, droite;
};

// Renders `duree` samples of a two-tone signal from timeline sample `position`: either the engine ran
// silence from position 0 up to there without a break, or it starts fresh and is told the position.
Sortie rendreDepuis(std::int64_t position, int duree, bool sansInterruption)
{
    delai::Moteur m;
    m.preparer(FS, 512, 2);
    const auto r = reglagesModules();
    if (sansInterruption)
    {
        std::vector<float> g(static_cast<size_t>(position)), d(g.size());
        essai::rendre(m, r, g, &d, 512);
    }
    else
    {
        // Something else played before: the modulation has run elsewhere.
        std::vector<float> g(12345), d(g.size());
        essai::rendre(m, r, g, &d, 512);
        m.poserPosition(position);
    }
    Sortie s{essai::sinus(duree, 330.0, FS, 0.5), essai::sinus(duree, 1250.0, FS, 0.3)};
    essai::rendre(m, r, s.gauche, &s.droite, 256);
    return s;
}

double ecartMax(const std::vector<float>& a, const std::vector<float>& b)
{
    double e = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        e = std::max(e, std::fabs(static_cast<double>(a[i]) - b[i]));
    return e;
}

TEST(Position, LaModulationEstCelleDUnDeroulementSansInterruption)
{
    // Positions at and around the start, segment boundaries (where the drift draws new values), the
    // first segments (which start from zeros), and well into the timeline.
    const std::int64_t positions[] = {0,
                                      1,
                                      SEGMENT - 1,
                                      SEGMENT,
                                      SEGMENT + 1,
                                      SEGMENT + 777,
                                      2 * SEGMENT,
                                      5 * SEGMENT + 12345,
                                      17 * SEGMENT + 5};
    const int duree = static_cast<int>(1.6 * FS); // crosses at least two more segment boundaries
    for (const auto position : positions)
    {
        const auto attendu = rendreDepuis(position, duree, true);
        const auto obtenu = rendreDepuis(position, duree, false);
        // The phases are computed rather than accumulated: a few units in the last place of a phase,
        // far below one float step of the output.
        const double ecart =
            std::max(ecartMax(obtenu.gauche, attendu.gauche), ecartMax(obtenu.droite, attendu.droite));
        EXPECT_LT(ecart, 1e-6) << "position " << position << ": largest difference " << ecart;
    }
}

TEST(Position, SansEffetQueSurLaModulation)
{
    // Without modulation, telling a position changes nothing at all, even in the middle of echoes.
    auto r = reglagesModules();
    r.modulation = 0.0f;
    delai::Moteur a, b;
    a.preparer(FS, 512, 2);
    b.preparer(FS, 512, 2);
    auto ga = essai::bruit(48000, 0.5f, 3u), da = essai::bruit(48000, 0.5f, 4u);
    auto gb = ga, db = da;
    essai::rendre(a, r, ga, &da, 480);
    essai::rendre(b, r, gb, &db, 480, 0, 24000);
    b.poserPosition(987654321);
    essai::rendre(b, r, gb, &db, 480, 24000);
    EXPECT_EQ(ga, gb);
    EXPECT_EQ(da, db);
}

TEST(Position, DeuxDepartsAuMemeEndroitDonnentLeMemeSon)
{
    // Exactly the same output whatever ran before, for any position, including a pre-roll before the
    // timeline's start and positions so far on that the generator's count wraps.
    for (const std::int64_t position : {std::int64_t{-48000}, std::int64_t{123456789}, std::int64_t{1} << 40})
    {
        Sortie sorties[2];
        for (int tour = 0; tour < 2; ++tour)
        {
            delai::Moteur m;
            m.preparer(FS, 512, 2);
            const auto r = reglagesModules();
            std::vector<float> g(static_cast<size_t>(1000 + 30000 * tour)), d(g.size());
            essai::rendre(m, r, g, &d, 512);
            m.vider(); // a host's flush before the render
            m.poserPosition(position);
            sorties[tour] = {essai::sinus(48000, 330.0, FS, 0.5), essai::sinus(48000, 1250.0, FS, 0.3)};
            essai::rendre(m, r, sorties[tour].gauche, &sorties[tour].droite, 512);
        }
        EXPECT_EQ(sorties[0].gauche, sorties[1].gauche) << "position " << position;
        EXPECT_EQ(sorties[0].droite, sorties[1].droite) << "position " << position;
    }
}

TEST(Position, DansDesEchosQuiSonnentLaModulationRejointLaPositionEnUneDemiSeconde)
{
    // Two engines that sway differently (started at two timeline positions), fed the same tones with
    // no feedback, so that their lines hold the same sound whatever the sway. Told the same position
    // while their echoes sound, each glides from its own sway to the timeline's: they still differ
    // during the glide, and from its end on they are the same engine.
    auto r = reglagesModules();
    r.feedback = 0.0f;
    const int saut = 48000;
    const int glissement = static_cast<int>(std::lround(delai::Moteur::GLISSEMENT_S * FS));
    const int total = saut + glissement + 24000;
    Sortie sorties[2];
    for (int tour = 0; tour < 2; ++tour)
    {
        delai::Moteur m;
        m.preparer(FS, 512, 2);
        m.poserPosition(tour == 0 ? 0 : 5 * SEGMENT + 777); // silent lines: at once
        sorties[tour] = {essai::sinus(total, 330.0, FS, 0.5), essai::sinus(total, 1250.0, FS, 0.3)};
        essai::rendre(m, r, sorties[tour].gauche, &sorties[tour].droite, 256, 0, saut);
        m.poserPosition(1234567);
        essai::rendre(m, r, sorties[tour].gauche, &sorties[tour].droite, 256, saut);
    }
    auto ecart = [&sorties](int debut, int fin)
    {
        double e = 0.0;
        for (int i = debut; i < fin; ++i)
        {
            const auto k = static_cast<size_t>(i);
            e = std::max(e, std::fabs(static_cast<double>(sorties[0].gauche[k]) - sorties[1].gauche[k]));
            e = std::max(e, std::fabs(static_cast<double>(sorties[0].droite[k]) - sorties[1].droite[k]));
        }
        return e;
    };
    const double pendant = ecart(saut + glissement - 4800, saut + glissement);
    const double apres = ecart(saut + glissement, total);
    EXPECT_GT(pendant, 1e-4) << "the last 0.1 s of the glide: largest difference " << pendant;
    EXPECT_EQ(apres, 0.0) << "after the glide: largest difference " << apres;
}

TEST(Position, NiAllocationNiVerrou)
{
    delai::Moteur m;
    m.preparer(FS, 512, 2);
    compte::Compteur compteur;
    for (std::int64_t p = 1; p < std::int64_t{1} << 45; p = p * 3 + 7)
    {
        m.poserPosition(p);
        m.poserPosition(-p);
    }
    EXPECT_EQ(compteur.allocations(), 0);
    EXPECT_EQ(compteur.verrous(), 0);
}
} // namespace
