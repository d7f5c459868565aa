// What the editor costs while the display moves: a history step repaints only the part of the
// display that moves, a value repaints exactly the areas that read it, a tick with nothing new
// repaints nothing, the timer does nothing while the editor is not on screen, and the cached
// layers give the same pixels as drawing everything.

#include "Montage.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <tuple>

namespace
{
// Appends `n` history steps with levels that change from step to step, as a voice does, and
// `ducking` dB of ducking.
void avancerHistoire(DelaiProcessor& p, int n, float ducking = 0.0f)
{
    const int debut = p.posHist.load();
    for (int j = debut; j < debut + n; ++j)
    {
        const auto i = static_cast<std::size_t>(j & (DelaiProcessor::TAILLE_HISTOIRE - 1));
        p.histEntree[i] = 0.05f + 0.04f * static_cast<float>(j % 7);
        p.histEchos[i] = 0.01f + 0.01f * static_cast<float>(j % 5);
        p.histDucking[i] = ducking;
    }
    p.posHist = debut + n;
}

using Zones = std::set<std::tuple<int, int, int, int>>;
Zones zones(const std::vector<juce::Rectangle<int>>& liste)
{
    Zones z;
    for (const auto& r : liste)
        z.insert({r.getX(), r.getY(), r.getWidth(), r.getHeight()});
    return z;
}
std::string texte(const Zones& z)
{
    // A stream rather than chained std::string sums: GCC 12 warns wrongly (-Wrestrict) about those.
    std::ostringstream s;
    for (const auto& [x, y, w, h] : z)
        s << "(" << x << "," << y << " " << w << "×" << h << ") ";
    return z.empty() ? "nothing" : s.str();
}

// Largest channel difference over two pictures of the same size, and how many pixels differ.
struct Ecart
{
    int max = 0;
    int pixels = 0;
};
Ecart comparer(const juce::Image& a, const juce::Image& b)
{
    Ecart e;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (const int d = outils::ecart(a.getPixelAt(x, y), b.getPixelAt(x, y)); d > 0)
            {
                e.max = std::max(e.max, d);
                ++e.pixels;
            }
    return e;
}
} // namespace

using Cout = Montage;

TEST_F(Cout, ChaqueChangementRepeintExactementLesZonesQuiLeLisent)
{
    auto& e = *editeur;
    avancerHistoire(processeur, 300);
    e.timerCallback();
    const auto ecran = e.ecran->getBounds();
    const auto histoire = e.ecran->zoneDirect.getSmallestIntegerContainer() + ecran.getPosition();
    const auto bande = e.ecran->zoneDucking.withBottom(e.ecran->zoneDucking.getBottom() + 1.0f)
                           .getSmallestIntegerContainer() +
                       ecran.getPosition();
    const auto pied = e.zonePied.getIntersection(e.getLocalBounds());
    auto brut = [&](int index, float v)
    { return [&, index, v] { processeur.parametres[static_cast<std::size_t>(index)]->store(v); }; };
    struct Cas
    {
        const char* nom;
        std::function<void()> action;
        std::vector<juce::Rectangle<int>> attendu; // in the editor's coordinates
    };
    const Cas cas[] = {
        {"nothing new", [] {}, {}},
        {"a history step, no ducking shown", [&] { avancerHistoire(processeur, 1); }, {histoire}},
        {"three history steps", [&] { avancerHistoire(processeur, 3); }, {histoire}},
        {"a step with ducking", [&] { avancerHistoire(processeur, 1, 3.0f); }, {histoire, bande}},
        {"a step while ducking columns scroll", [&] { avancerHistoire(processeur, 1); }, {histoire, bande}},
        {"drive (not drawn by the display)", brut(idx::drive, 40.0f), {}},
        {"mix (the diagram's bars)", brut(idx::mix, 60.0f), {ecran}},
        {"feedback (diagram, FEEDBACK's second line)",
         brut(idx::feedback, 55.0f),
         {ecran, e.boutonFeedback->getBounds()}},
        {"tempo (diagram, TIME, footer)",
         [&] { processeur.tempoHote.store(93.0); },
         {ecran, e.boutonNote->getBounds(), pied}},
        {"history step and mix",
         [&]
         {
             avancerHistoire(processeur, 1);
             processeur.parametres[idx::mix]->store(30.0f);
         },
         {ecran}},
    };
    for (const auto& c : cas)
    {
        e.timerCallback();
        auto& espion = outils::Espion::installer(e);
        espion.vider();
        c.action();
        e.timerCallback();
        EXPECT_EQ(espion.entieres, 0) << c.nom << ": the whole editor repainted";
        EXPECT_EQ(zones(espion.zones), zones(c.attendu))
            << c.nom << ": repainted " << texte(zones(espion.zones)) << ", expected "
            << texte(zones(c.attendu));
        e.setCachedComponentImage(nullptr);
    }
}

TEST_F(Cout, LaMinuterieNeFaitRienTantQueLEditeurNEstPasALEcran)
{
    // The fixture's editor is in no window: what a host's hidden or closed window gives.
    auto& e = *editeur;
    e.timerCallback();
    ASSERT_FALSE(e.isShowing());
    auto& espion = outils::Espion::installer(e);
    espion.vider();
    // The Sync switch answers its own parameter at once; the timer's part is swapping the knobs.
    hote.regler("sync", 0.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    espion.vider();
    avancerHistoire(processeur, 5);
    processeur.tempoHote.store(97.0);

    // The running timer, for several of its periods.
    const auto fin = juce::Time::getMillisecondCounter() + 8 * DelaiEditor::PERIODE_MS;
    while (juce::Time::getMillisecondCounter() < fin)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    EXPECT_TRUE(espion.rien()) << "repainted " << texte(zones(espion.zones)) << " while not on screen";
    EXPECT_TRUE(e.boutonNote->isVisible()) << "the timer swapped the TIME knobs while not on screen";
    const int vue = e.ecran->ecritureVue;
    EXPECT_NE(vue, processeur.posHist.load()) << "the timer read the history while not on screen";

    // The tick it runs once the editor shows again catches everything up.
    e.timerCallback();
    EXPECT_FALSE(espion.rien());
    EXPECT_FALSE(e.boutonNote->isVisible());
    EXPECT_EQ(e.ecran->ecritureVue, processeur.posHist.load());
    e.setCachedComponentImage(nullptr);
}

TEST_F(Cout, LesCalquesEtLesRepeintsPartielsDonnentLesPixelsDUnDessinComplet)
{
    auto& e = *editeur;
    auto& ecran = *e.ecran;
    hote.regler("ducking", 40.0f);
    processeur.moteur.duckingActuelDb.store(6.5f);
    avancerHistoire(processeur, 500);
    e.timerCallback();

    // Drawing directly is itself exact only up to the antialiasing of a few edge pixels, which
    // shifts with where the repainted area starts (measured: up to 20 levels on ~200 pixels between
    // two repaints of the same editor starting at different points); the layer stays within that.
    for (const float echelle : {1.0f, 1.5f})
    {
        const auto zone = e.getLocalBounds();
        ecran.fixe.setBufferedToImage(false);
        const auto direct = e.createComponentSnapshot(zone, true, echelle);
        ecran.fixe.setBufferedToImage(true);
        const auto avecCalque = e.createComponentSnapshot(zone, true, echelle);
        const auto ecart = comparer(direct, avecCalque);
        EXPECT_LE(ecart.max, 20) << "cached layer vs direct drawing at " << echelle;
        EXPECT_LE(ecart.pixels, 300) << "cached layer vs direct drawing at " << echelle;
        std::printf("cached layer vs direct drawing at %.1f: %d pixels differ, by at most %d levels\n",
                    static_cast<double>(echelle), ecart.pixels, ecart.max);
    }

    // History steps: the previous picture with only the moving parts painted again is the new
    // picture (ducking columns arriving, scrolling, and leaving the strip), and the fixed layer is
    // not drawn again.
    e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f); // back at 1.0 from 1.5: drawn again once
    const int avant = ecran.fixe.dessins;
    struct Pas
    {
        const char* nom;
        int n;
        float ducking;
    };
    const int colonnes = static_cast<int>(ecran.zoneDirect.getWidth());
    for (const auto& pas :
         {Pas{"one step", 1, 0.0f}, Pas{"ducking arrives", 2, 9.0f}, Pas{"it scrolls", 5, 0.0f},
          Pas{"it leaves", colonnes, 0.0f}, Pas{"none left", 3, 0.0f}})
    {
        auto image = e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
        const int ecritureAvant = processeur.posHist.load();
        avancerHistoire(processeur, pas.n, pas.ducking);
        {
            juce::Graphics g(image);
            auto zones = ecran.zonesAnimees(ecritureAvant, processeur.posHist.load());
            zones.offsetAll(ecran.getPosition());
            g.reduceClipRegion(zones);
            e.paintEntireComponent(g, true);
        }
        const auto complet = e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
        const auto ecart = comparer(image, complet);
        EXPECT_EQ(ecart.pixels, 0) << pas.nom << ": pixels changed outside the repainted areas, by up to "
                                   << ecart.max;
    }
    EXPECT_EQ(ecran.fixe.dessins, avant) << "the fixed layer was drawn again for history steps";

    // A drawn setting draws it again.
    processeur.parametres[idx::feedback]->store(70.0f);
    e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(ecran.fixe.dessins, avant + 1);
}
