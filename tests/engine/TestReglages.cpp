// Settings snapshot: nearest note, echo-time rule, sanitising of settings and sample rates.

#include "OutilsMoteur.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
using delai::Moteur;
using delai::Reglages;
// Kept as doubles because tempos and sample rates are doubles; the tests that need a non-finite
// float setting cast them down.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// An input for `notePlusProche` and the note it must find. `note` runs from 0 (1/32) to 5 (1/1),
// each step doubling the length, and `rythme` is 0 for straight, 1 for dotted (x 1.5), 2 for
// triplet (x 2/3). A 1/4, note 3, lasts 60000 / tempo ms.
struct CasNote
{
    double ms;
    double tempo;
    int note;
    int rythme;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; without it a failing case would be shown as raw bytes.
void PrintTo(const CasNote& cas, std::ostream* os)
{
    *os << cas.ms << " ms at " << cas.tempo << " BPM";
}

class NotePlusProche : public ::testing::TestWithParam<CasNote>
{
};

TEST_P(NotePlusProche, Trouve)
{
    const auto cas = GetParam();
    // -1 is no valid note or rhythm, so a call that left either output unwritten would fail.
    int note = -1;
    int rythme = -1;
    delai::notePlusProche(cas.ms, cas.tempo, note, rythme);
    EXPECT_EQ(note, cas.note) << cas.ms << " ms at " << cas.tempo << " BPM";
    EXPECT_EQ(rythme, cas.rythme) << cas.ms << " ms at " << cas.tempo << " BPM";
}

// Nearness is a matter of ratio, not of milliseconds: the tie case is 62.5 x sqrt(12) = 216.5 ms,
// the geometric mean of 187.5 and 250. By plain difference 187.5 would win, 29 ms away against
// 33.5. The third case is a 1/4 at 90 BPM, 666.667 ms, times 2/3.
INSTANTIATE_TEST_SUITE_P(
    Moteur, NotePlusProche,
    ::testing::Values(CasNote{500.0, 120.0, 3, 0}, CasNote{375.0, 120.0, 2, 1}, CasNote{444.444, 90.0, 3, 2},
                      // past the ends: the longest (1/1 dotted) and the shortest (1/32 triplet)
                      CasNote{10000.0, 120.0, 5, 1}, CasNote{1e-6, 120.0, 0, 2},
                      // exactly between 1/16 dotted (187.5 ms) and 1/8 (250 ms): straight wins the tie
                      CasNote{62.5 * std::sqrt(12.0), 120.0, 2, 0},
                      // the tempo is limited to 20–999 BPM, 120 when not finite
                      CasNote{3000.0, 0.0, 3, 0}, CasNote{3000.0, -60.0, 3, 0}, CasNote{60.06, 1000.0, 3, 0},
                      CasNote{1000.0, NaN, 4, 0}, CasNote{1000.0, INF, 4, 0},
                      // nothing sensible to match: 1/4 straight
                      CasNote{NaN, 120.0, 3, 0}, CasNote{INF, 120.0, 3, 0}));

struct CasTemps
{
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* nom;
    Reglages reglages;
    double fs;
    // Worked out from a whole number of samples, since the engine rounds the echo time to one.
    double attenduMs; // echo time in use
};

void PrintTo(const CasTemps& cas, std::ostream* os)
{
    *os << cas.nom;
}

// Leaves `sync` alone and so relies on its being on by default; otherwise note, rhythm and tempo
// would not set the echo time.
Reglages synchro(int note, int rythme, double tempo)
{
    Reglages r;
    r.note = note;
    r.rythme = rythme;
    r.tempo = tempo;
    return r;
}

Reglages libre(float ms)
{
    Reglages r;
    r.sync = false;
    r.temps = ms;
    return r;
}

class TempsEcho : public ::testing::TestWithParam<CasTemps>
{
};

TEST_P(TempsEcho, TempsEffectif)
{
    const auto& cas = GetParam();
    Moteur moteur;
    moteur.preparer(cas.fs, 64, 0);
    std::vector<float> bloc(64, 0.0f);
    float* canaux[1] = {bloc.data()};
    // One silent block is enough: a fresh engine takes its first settings at once, without
    // gliding, and the time in use can be read after the call.
    moteur.traiter(canaux, 1, 64, cas.reglages, nullptr);
    // The relative tolerance is far finer than a sample: 5e-7 ms for a 500 ms echo, against 0.02
    // ms per sample at 48 kHz. An echo one sample off fails.
    EXPECT_NEAR(moteur.tempsEffectifMs.load(), cas.attenduMs, 1e-9 * cas.attenduMs);
}

// Rounding shows in the triplet at 90 BPM: 444.444 ms is 21333.33 samples at 48 kHz, kept as
// 21333. At 999 BPM a 1/4 is 2882.88 samples, kept as 2883. Note 9 with rhythm 7 is limited to 5
// and 2, a 1/1 triplet: 2000 x 2/3 = 1333.33 ms, or 64000 samples.
INSTANTIATE_TEST_SUITE_P(
    Moteur, TempsEcho,
    ::testing::Values(CasTemps{"noire120", synchro(3, 0, 120.0), 48000.0, 500.0},
                      CasTemps{"crocheePointee120", synchro(2, 1, 120.0), 48000.0, 375.0},
                      CasTemps{"noireTriolet90", synchro(3, 2, 90.0), 48000.0, 21333.0 / 48.0},
                      CasTemps{"rondeA20LimiteeA6s", synchro(5, 0, 20.0), 48000.0, 6000.0},
                      CasTemps{"tempoNulPris20", synchro(3, 0, 0.0), 48000.0, 3000.0},
                      CasTemps{"tempoNegatifPris20", synchro(3, 0, -10.0), 48000.0, 3000.0},
                      CasTemps{"tempo1000Pris999", synchro(3, 0, 1000.0), 48000.0, 2883.0 / 48.0},
                      CasTemps{"tempoNaNPris120", synchro(3, 0, NaN), 48000.0, 500.0},
                      CasTemps{"noteEtRythmeTropGrands", synchro(9, 7, 120.0), 48000.0, 64000.0 / 48.0},
                      CasTemps{"noteEtRythmeNegatifs", synchro(-4, -1, 120.0), 48000.0, 62.5},
                      CasTemps{"libre3ms", libre(3.0f), 48000.0, 3.0},
                      CasTemps{"libre1msPris3", libre(1.0f), 48000.0, 3.0},
                      CasTemps{"libre5000msPris2000", libre(5000.0f), 48000.0, 2000.0},
                      CasTemps{"libreNaNPris300", libre(static_cast<float>(NaN)), 48000.0, 300.0},
                      // 3 ms at 22.05 kHz is 66 samples, less than the 87 the loop needs at least
                      CasTemps{"libre3msA22k", libre(3.0f), 22050.0, 87000.0 / 22050.0},
                      CasTemps{"noireA192k", synchro(3, 0, 120.0), 192000.0, 500.0}),
    [](const auto& cas) { return std::string(cas.param.nom); });

struct CasFrequence
{
    const char* nom;
    double demandee;
    double retenue;
    // In samples, the smallest power of two that satisfies the minimum length checked in the test.
    // At 48 kHz that minimum is 288622, so 1 << 18 (262144) is too short and 1 << 19 is expected.
    int longueurLigne;
};

void PrintTo(const CasFrequence& cas, std::ostream* os)
{
    *os << cas.nom;
}

class Preparation : public ::testing::TestWithParam<CasFrequence>
{
};

// The lines hold 6 s of echo plus the modulation swing and the saturation latency at every rate.
TEST_P(Preparation, FrequenceEtLongueurDesLignes)
{
    const auto& cas = GetParam();
    Moteur moteur;
    EXPECT_FALSE(moteur.estPret());
    moteur.preparer(cas.demandee, 512, 2);
    EXPECT_TRUE(moteur.estPret());
    EXPECT_EQ(moteur.frequence(), cas.retenue);
    EXPECT_EQ(moteur.longueurLigne(), cas.longueurLigne);
    EXPECT_GE(moteur.longueurLigne(), 6.01 * cas.retenue + 142.0);

    // And it runs: a 2 s echo of an impulse at that rate stays finite.
    std::vector<float> bloc(512, 0.0f);
    bloc[0] = 1.0f;
    delai::Reglages r;
    r.sync = false;
    r.temps = 2000.0f;
    essai::rendre(moteur, r, bloc, nullptr, 512);
    for (float x : bloc)
        ASSERT_TRUE(std::isfinite(x)) << cas.nom;
}

// Zero, negative and non-finite rates fall back to 48 kHz, whereas a finite rate that is too high
// is limited to 768 kHz. Infinity and the largest double therefore give different results.
INSTANTIATE_TEST_SUITE_P(
    Moteur, Preparation,
    ::testing::Values(
        CasFrequence{"f22050", 22050.0, 22050.0, 1 << 18}, CasFrequence{"f44100", 44100.0, 44100.0, 1 << 19},
        CasFrequence{"f48000", 48000.0, 48000.0, 1 << 19}, CasFrequence{"f96000", 96000.0, 96000.0, 1 << 20},
        CasFrequence{"f192000", 192000.0, 192000.0, 1 << 21}, CasFrequence{"nulle", 0.0, 48000.0, 1 << 19},
        CasFrequence{"negative", -44100.0, 48000.0, 1 << 19}, CasFrequence{"NaN", NaN, 48000.0, 1 << 19},
        CasFrequence{"infinie", INF, 48000.0, 1 << 19}, CasFrequence{"f768000", 768000.0, 768000.0, 1 << 23},
        // above the largest supported rate: prepared as for it
        CasFrequence{"f3_6e8", 3.6e8, 768000.0, 1 << 23}, CasFrequence{"f1_5e18", 1.5e18, 768000.0, 1 << 23},
        CasFrequence{"plusGrandDouble", std::numeric_limits<double>::max(), 768000.0, 1 << 23}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// Every setting that is not finite behaves exactly as its default; out-of-range ones as their limit.
TEST(Reglages, NonFinisPrennentLeurDefautHorsPlageLeurLimite)
{
    // Each render starts from a new engine and the same noise seeds, so two results can differ
    // only through the settings. 30000 samples are 625 ms, about 31 passes round the 20 ms loop.
    auto rendu = [](const Reglages& r)
    {
        Moteur moteur;
        moteur.preparer(48000.0, 512, 0);
        auto g = essai::bruit(30000, 0.5f, 7u);
        auto d = essai::bruit(30000, 0.5f, 8u);
        essai::rendre(moteur, r, g, &d, 512);
        // The right channel is appended to the left so that one comparison covers both.
        g.insert(g.end(), d.begin(), d.end());
        return g;
    };
    // Compares bits rather than values, so even 0 and -0 count as different.
    auto memes = [](const std::vector<float>& a, const std::vector<float>& b)
    { return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0; };

    Reglages defaut;
    defaut.sync = false;
    defaut.temps = 20.0f; // short, so the loop settings are heard within the test
    defaut.ducking = 10.0f;
    defaut.drive = 30.0f;
    const auto reference = rendu(defaut);

    for (const float special : {static_cast<float>(NaN), static_cast<float>(INF), -static_cast<float>(INF)})
    {
        Reglages r = defaut;
        // `drive`, `ducking` and `temps` keep the values of `defaut` in both renders. Infinities
        // must give the default too, not the nearest limit.
        r.feedback = r.coupeHaut = r.coupeBas = r.modulation = r.largeur = r.mix = r.sortie = special;
        Reglages d = defaut;
        // Spelled out rather than read from a fresh `Reglages`, so that a changed fallback value
        // makes the comparison fail.
        d.feedback = 35.0f, d.coupeHaut = 8000.0f, d.coupeBas = 150.0f, d.modulation = 10.0f,
        d.largeur = 100.0f;
        d.mix = 25.0f, d.sortie = 0.0f;
        EXPECT_TRUE(memes(rendu(r), rendu(d))) << "settings = " << special;
    }

    Reglages hors = defaut;
    // Each setting is pushed past one end of its range: `feedback`, `coupeBas` and `sortie` above
    // the top, `coupeHaut` and `drive` below the bottom.
    hors.feedback = 500.0f, hors.coupeHaut = 50.0f, hors.coupeBas = 1e6f, hors.drive = -5.0f,
    hors.sortie = 40.0f;
    Reglages limites = defaut;
    limites.feedback = 110.0f, limites.coupeHaut = 1000.0f, limites.coupeBas = 2000.0f, limites.drive = 0.0f;
    limites.sortie = 12.0f;
    EXPECT_TRUE(memes(rendu(hors), rendu(limites)));
    EXPECT_FALSE(memes(rendu(limites), reference))
        << "the limits must change the sound for this test to mean anything";
}
} // namespace
