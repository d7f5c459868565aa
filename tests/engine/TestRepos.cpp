// The engine at rest: once its echoes have died away in silence it skips the loop, and its output must
// still be the plain arithmetic's (the reference never rests) across silence → sound → silence, in
// blocks of any size, in one and two channels, with the oscillators, the random drift and the ducking
// carried on so that everything sounds as it would when the voice returns.

#include "JeuInstructions.h"
#include "MoteurReference.h"
#include "OutilsMoteur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
using delai::Moteur;
using delai::Reglages;
using reference::MoteurReference;
constexpr double FS = 48000.0;
constexpr double TOLERANCE = 1e-9; // of the reference's peak, as in the equivalence test

// Phrases of a vibrato tone with syllables, separated by digital silence: 0.4 s silence, 0.8 s phrase,
// 3.2 s silence, 0.6 s phrase, 3 s silence.
std::vector<float> phrases(std::uint32_t graine, double frequence)
{
    const int n = static_cast<int>(8.0 * FS);
    auto v = essai::bruit(n, 0.02f, graine);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / FS;
        const bool voix = (t >= 0.4 && t < 1.2) || (t >= 4.4 && t < 5.0);
        const double syllabe = 0.5 - 0.5 * std::cos(2.0 * essai::PI * 5.0 * t);
        const double ton =
            std::sin(2.0 * essai::PI * frequence * t + 2.0 * std::sin(2.0 * essai::PI * 5.5 * t));
        v[static_cast<size_t>(i)] =
            voix ? static_cast<float>(0.5 * syllabe * ton) + v[static_cast<size_t>(i)] : 0.0f;
    }
    return v;
}

struct Rendu
{
    std::vector<float> gauche, droite, niveau, ducking;
    int blocsAuRepos = 0;
    bool reposPendantLaVoix = false; // a block holding voice rested
};

template <typename M>
Rendu rendre(const Reglages& r, bool stereo, int bloc, const std::vector<float>& g,
             const std::vector<float>& d)
{
    M moteur;
    moteur.preparer(FS, bloc, 0);
    Rendu out{g, d, std::vector<float>(g.size()), std::vector<float>(g.size())};
    const int n = static_cast<int>(g.size());
    for (int i = 0; i < n; i += bloc)
    {
        const int taille = std::min(bloc, n - i);
        float* canaux[2] = {out.gauche.data() + i, out.droite.data() + i};
        typename M::Traces traces{out.niveau.data() + i, out.ducking.data() + i};
        moteur.traiter(canaux, stereo ? 2 : 1, taille, r, &traces);
        if constexpr (std::is_same_v<M, Moteur>)
            if (moteur.enRepos())
            {
                ++out.blocsAuRepos;
                for (int k = i; k < i + taille; ++k)
                    if (g[static_cast<size_t>(k)] != 0.0f || (stereo && d[static_cast<size_t>(k)] != 0.0f))
                        out.reposPendantLaVoix = true;
            }
    }
    return out;
}

// The largest difference, relative to the reference's peak (`relatif`) or to full scale.
double ecartRelatif(const std::vector<float>& v, const std::vector<float>& ref, bool relatif = true)
{
    double pic = 0.0, ecart = 0.0;
    for (size_t i = 0; i < ref.size(); ++i)
    {
        pic = std::max(pic, std::fabs(static_cast<double>(ref[i])));
        ecart = std::max(ecart, std::fabs(static_cast<double>(v[i]) - ref[i]));
    }
    return relatif && pic > 0.0 ? ecart / pic : ecart;
}

struct CasRepos
{
    const char* nom;
    Reglages r;
    bool stereo;
    int bloc;
    bool doitReposer; // the echoes die away within the 3 s of silence
};

// Short echoes so that the tails end within the pauses; modulation and ducking on, so a phase or an
// envelope not carried through the rest would show as soon as the voice returns.
Reglages courts(int mode)
{
    Reglages r;
    r.note = 1; // 1/16 at 120 BPM: 125 ms
    r.modulation = 100.0f;
    r.ducking = 60.0f;
    r.mode = mode;
    return r;
}

Reglages tenus()
{
    Reglages r = courts(2);
    r.feedback = 110.0f; // the saturation holds the loop: it never falls silent
    r.drive = 40.0f;
    return r;
}

void PrintTo(const CasRepos& cas, std::ostream* os)
{
    *os << cas.nom;
}

class Repos : public ::testing::TestWithParam<CasRepos>
{
};

TEST_P(Repos, MemeSortieQueLeCalculComplet)
{
    const auto& cas = GetParam();
    const auto g = phrases(3u, 220.0);
    const auto d = phrases(4u, 277.0);
    const auto rapide = rendre<Moteur>(cas.r, cas.stereo, cas.bloc, g, d);
    const auto ref = rendre<MoteurReference>(cas.r, cas.stereo, cas.bloc, g, d);

    EXPECT_LT(ecartRelatif(rapide.gauche, ref.gauche), TOLERANCE);
    if (cas.stereo)
    {
        EXPECT_LT(ecartRelatif(rapide.droite, ref.droite), TOLERANCE);
    }
    // The echo level alone, ducked here to below 0.1 at its peak: a rest leaves out echoes of what the
    // lines hold below SEUIL_BOUCLE (1e-10), so it is held to the rest's own bound, 1e-9 of full scale.
    EXPECT_LT(ecartRelatif(rapide.niveau, ref.niveau, false), TOLERANCE);
    EXPECT_LT(ecartRelatif(rapide.ducking, ref.ducking), TOLERANCE);
    EXPECT_FALSE(rapide.reposPendantLaVoix);
    const int blocs =
        static_cast<int>((g.size() + static_cast<size_t>(cas.bloc) - 1) / static_cast<size_t>(cas.bloc));
    if (cas.doitReposer)
    {
        // The leading silence and the ends of the two pauses rest: over an eighth of the run.
        EXPECT_GT(rapide.blocsAuRepos, blocs / 8) << rapide.blocsAuRepos << " of " << blocs << " blocks";
    }
    else
    {
        // The leading silence may rest; from the first phrase on the loop rings for good.
        const int avantLaVoix = static_cast<int>(0.4 * FS) / cas.bloc + 1;
        EXPECT_LE(rapide.blocsAuRepos, avantLaVoix) << rapide.blocsAuRepos << " blocks rested";
    }
}

INSTANTIATE_TEST_SUITE_P(Moteur, Repos,
                         ::testing::Values(CasRepos{"pingpong_stereo_256", courts(2), true, 256, true},
                                           CasRepos{"stereo_stereo_1", courts(1), true, 1, true},
                                           CasRepos{"mono_stereo_293", courts(0), true, 293, true},
                                           CasRepos{"pingpong_mono_1024", courts(2), false, 1024, true},
                                           CasRepos{"stereo_mono_61", courts(1), false, 61, true},
                                           CasRepos{"tenu_110_stereo_256", tenus(), true, 256, false},
                                           CasRepos{"tenu_110_mono_97", tenus(), false, 97, false}),
                         [](const auto& cas) { return std::string(cas.param.nom); });

// Each compiled version of the loop rests and wakes the same way.
TEST(Repos, ChaqueVersionDeLaBoucle)
{
    const auto g = phrases(5u, 330.0);
    const auto d = phrases(6u, 247.0);
    const auto ref = rendre<MoteurReference>(courts(2), true, 512, g, d);
    for (int jeu = 0; jeu <= 2; ++jeu)
    {
        delai::plafonnerJeu(jeu);
        if (delai::jeuDisponible() != jeu) continue;
        const auto rapide = rendre<Moteur>(courts(2), true, 512, g, d);
        EXPECT_LT(ecartRelatif(rapide.gauche, ref.gauche), TOLERANCE) << "loop version " << jeu;
        EXPECT_LT(ecartRelatif(rapide.droite, ref.droite), TOLERANCE) << "loop version " << jeu;
        EXPECT_GT(rapide.blocsAuRepos, 0) << "loop version " << jeu;
    }
    delai::plafonnerJeu(2);
}

template <typename M>
std::pair<std::vector<float>, std::vector<float>> rendreMouvant(std::vector<float> g, std::vector<float> d,
                                                                int& blocsAuRepos)
{
    M moteur;
    moteur.preparer(FS, 128, 0);
    const int n = static_cast<int>(g.size());
    for (int i = 0; i < n; i += 128)
    {
        Reglages r = courts(2);
        if (i >= static_cast<int>(3.5 * FS)) r.mix = 60.0f;   // a glide of the mix
        if (i >= static_cast<int>(4.0 * FS)) r.note = 3;      // a crossfade to 500 ms
        if (i >= static_cast<int>(4.6 * FS)) r.mode = 0;      // the weights glide
        if (i >= static_cast<int>(5.2 * FS)) r.sortie = 6.0f; // output gain at rest
        float* canaux[2] = {g.data() + i, d.data() + i};
        moteur.traiter(canaux, 2, std::min(128, n - i), r, nullptr);
        if constexpr (std::is_same_v<M, Moteur>) blocsAuRepos += moteur.enRepos() ? 1 : 0;
    }
    return {g, d};
}

// Settings that move while at rest (a glide, a new echo time, a mode change) wake the loop, which
// follows them exactly as the full computation does; a NaN or infinite sample in the silence counts as
// silence for the loop and passes through the dry path.
TEST(Repos, ReglagesQuiBougentEtEchantillonsNonFinis)
{
    const int n = static_cast<int>(6.0 * FS);
    std::vector<float> g(static_cast<size_t>(n), 0.0f), d(static_cast<size_t>(n), 0.0f);
    const auto salve = essai::salve(static_cast<int>(0.2 * FS), 440.0, FS, 0.7);
    std::copy(salve.begin(), salve.end(), g.begin() + static_cast<std::ptrdiff_t>(0.1 * FS));
    g[static_cast<size_t>(3.0 * FS)] = std::numeric_limits<float>::quiet_NaN();
    d[static_cast<size_t>(3.2 * FS)] = std::numeric_limits<float>::infinity();

    int repos = 0, inutile = 0;
    const auto rapide = rendreMouvant<Moteur>(g, d, repos);
    const auto ref = rendreMouvant<MoteurReference>(g, d, inutile);
    // NaN and infinity pass through both; compare the rest.
    for (size_t i = 0; i < rapide.first.size(); ++i)
    {
        const float a = rapide.first[i], b = ref.first[i], c = rapide.second[i], e = ref.second[i];
        if (std::isnan(b) || std::isinf(e)) continue;
        ASSERT_NEAR(a, b, TOLERANCE * 0.7) << "left, sample " << i;
        ASSERT_NEAR(c, e, TOLERANCE * 0.7) << "right, sample " << i;
    }
    EXPECT_TRUE(std::isnan(rapide.first[static_cast<size_t>(3.0 * FS)]));
    EXPECT_TRUE(std::isinf(rapide.second[static_cast<size_t>(3.2 * FS)]));
    EXPECT_GT(repos, n / 128 / 4) << repos << " blocks rested";
}

// How far back the reads reach. The sway's depth is at most 1 ms and, for short echoes, an eighth of the
// echo time; its shapes swing it by up to twice that, and while it glides toward a timeline position by
// up to six times. A host playing at a quarter of its speed (varispeed, or a slow scrub) tells a new
// position every block while the echoes sound, so the sway glides at every block and its correction
// builds up toward the ±4 units it is held at: the reads of short echoes then swing far past an eighth
// of the echo time. Noise for 1.5 s, then silence; the low cut at 2 kHz ends the lines' content within a
// few samples of the sound, so a read past a rest's bound meets the sound itself, not a fading tail. The
// engine must not rest while its reads still reach it: the echoes it would cut are printed.
struct CasPortee
{
    const char* nom;
    float tempsMs;
    double vitesse; // timeline samples per sample, told every block
    std::int64_t depart;
};

void PrintTo(const CasPortee& cas, std::ostream* os)
{
    *os << cas.nom;
}

struct RenduPortee
{
    std::vector<float> gauche, droite;
    std::vector<char> repos; // per sample: its block rested
};

template <typename M> RenduPortee rendrePortee(const CasPortee& cas)
{
    Reglages r = essai::reglagesTransparents();
    r.modulation = 100.0f;
    r.mix = 100.0f; // echoes only
    r.sync = false;
    r.temps = cas.tempsMs;
    r.coupeBas = 2000.0f;
    const int n = static_cast<int>(2.1 * FS);
    const int son = static_cast<int>(1.5 * FS);
    RenduPortee out{essai::bruit(n, 0.5f, 11u), essai::bruit(n, 0.5f, 12u),
                    std::vector<char>(static_cast<size_t>(n))};
    std::fill(out.gauche.begin() + son, out.gauche.end(), 0.0f);
    std::fill(out.droite.begin() + son, out.droite.end(), 0.0f);
    constexpr int BLOC = 32;
    M m;
    m.preparer(FS, BLOC, 0);
    for (int i = 0; i < n; i += BLOC)
    {
        m.poserPosition(cas.depart + std::llround(cas.vitesse * i));
        float* canaux[2] = {out.gauche.data() + i, out.droite.data() + i};
        m.traiter(canaux, 2, std::min(BLOC, n - i), r, nullptr);
        if constexpr (std::is_same_v<M, Moteur>)
            std::fill_n(out.repos.begin() + i, std::min(BLOC, n - i), m.enRepos() ? 1 : 0);
    }
    return out;
}

class PorteeDesLectures : public ::testing::TestWithParam<CasPortee>
{
};

TEST_P(PorteeDesLectures, PasDeReposTantQueLesLecturesAtteignentLeSon)
{
    const auto rapide = rendrePortee<Moteur>(GetParam());
    const auto ref = rendrePortee<MoteurReference>(GetParam());
    double pic = 0.0, ecart = 0.0, coupe = 0.0; // coupe: the reference's echoes where the engine rested
    bool repos = false;
    for (size_t i = 0; i < ref.gauche.size(); ++i)
    {
        const double echo = std::max(std::fabs(ref.gauche[i]), std::fabs(ref.droite[i]));
        pic = std::max(pic, echo);
        ecart = std::max({ecart, std::fabs(static_cast<double>(rapide.gauche[i]) - ref.gauche[i]),
                          std::fabs(static_cast<double>(rapide.droite[i]) - ref.droite[i])});
        if (rapide.repos[i] != 0) coupe = std::max(coupe, echo);
        repos = repos || rapide.repos[i] != 0;
    }
    EXPECT_LT(ecart, TOLERANCE * pic) << "largest difference " << ecart << " (peak " << pic
                                      << "); the echoes sounding while the engine rested peak at "
                                      << 20.0 * std::log10(coupe + 1e-300) << " dBFS";
    EXPECT_TRUE(repos) << "the engine never rested in the silence";
}

// Timeline starts where the built-up sway points far back when the sound stops.
INSTANTIATE_TEST_SUITE_P(Moteur, PorteeDesLectures,
                         ::testing::Values(CasPortee{"quart_8ms", 8.0f, 0.25, 60000},
                                           CasPortee{"quart_20ms", 20.0f, 0.25, 60000},
                                           CasPortee{"dixieme_8ms", 8.0f, 0.1, 100000}),
                         [](const auto& cas) { return std::string(cas.param.nom); });
} // namespace
