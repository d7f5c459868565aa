// What a user meets first: the help text under the pointer anywhere over a control, and controls whose
// texts stay true whatever changed the values they read (host, Auto, link, another control).

#include "Aides.h"
#include "Montage.h"
#include "TextesValeurs.h"

#include <cmath>

namespace
{
// The help the framework's tooltip window would show with the pointer at `p` (editor coordinates):
// like juce::TooltipWindow in this framework version, it asks only the component under the point.
juce::String aideSous(DelaiEditor& e, juce::Point<int> p)
{
    auto* c = e.getComponentAt(p);
    if (auto* client = dynamic_cast<juce::TooltipClient*>(c)) return client->getTooltip();
    return {};
}
} // namespace

using Aides = Montage;

TEST_F(Aides, LAideDeChaqueControleSAffichePartoutSurLui)
{
    const auto u = [](const char* t) { return juce::String::fromUTF8(t); };
    auto& e = *editeur;
    auto verifier = [&](juce::Component& c, const char* aide)
    {
        // A grid of points over the whole control, edges included: label, arc, value text, square.
        const auto b = c.getBounds();
        int manques = 0;
        juce::String premier;
        for (int y = b.getY(); y < b.getBottom(); y += 5)
            for (int x = b.getX(); x < b.getRight(); x += 5)
                if (aideSous(e, {x, y}) != u(aide))
                {
                    if (manques++ == 0) premier = juce::Point<int>(x, y).toString();
                }
        EXPECT_EQ(manques, 0) << c.getTitle() << " " << b.toString() << ": no help at " << manques
                              << " points, first at " << premier;
    };

    verifier(*e.ecran, aides::ecran);
    verifier(*e.boutonNote, aides::note);
    verifier(*e.boutonFeedback, aides::feedback);
    verifier(*e.boutonCoupeBas, aides::coupeBas);
    verifier(*e.boutonCoupeHaut, aides::coupeHaut);
    verifier(*e.boutonDrive, aides::drive);
    verifier(*e.boutonModulation, aides::modulation);
    verifier(*e.boutonDucking, aides::ducking);
    verifier(*e.boutonLargeur, aides::largeur);
    verifier(*e.boutonMix, aides::mix);
    verifier(*e.boutonSortie, aides::sortie);
    verifier(*e.interrupteurSync, aides::sync);
    verifier(*e.selecteurRythme, aides::rythme);
    verifier(*e.selecteurMode, aides::mode);
    verifier(*e.boutonAuto, aides::autoReglage);

    // The millisecond TIME knob, once Sync is off.
    hote.regler("sync", 0.0f);
    e.timerCallback();
    verifier(*e.boutonTemps, aides::temps);
}

TEST_F(Aides, LAideDeLEcranDitLaDureeQueLHistoriqueMontre)
{
    // One 10 ms step per pixel column of the history.
    const double secondes = std::floor(editeur->ecran->zoneDirect.getWidth()) * 0.01;
    const auto attendu =
        juce::String(secondes, 1).replaceCharacter('.', ',') + juce::String::fromUTF8(" dernières secondes");
    EXPECT_TRUE(editeur->ecran->getTooltip().contains(attendu))
        << "history spans " << secondes << " s; help says: " << editeur->ecran->getTooltip();
}

using Rafraichissement = Montage;

TEST_F(Rafraichissement, UnControleSeRepeintQuandUneValeurQuIlLitChange)
{
    auto& e = *editeur;
    e.timerCallback();
    struct Cas
    {
        const char* nom;
        std::function<void()> action;
        DelaiEditor::Bouton* bouton; // the knob whose texts read the changed value
    };
    // Values written behind the knobs' backs, as Auto, the link or automation do (raw values, no
    // slider involved), and the tempo from the audio thread.
    auto brut = [&](int index, float v)
    { return [&, index, v] { processeur.parametres[static_cast<std::size_t>(index)]->store(v); }; };
    const Cas cas[] = {
        {"rythme → TIME (note)", [&] { hote.regler("rythme", 1.0f); }, e.boutonNote.get()},
        {"rythme, raw → TIME (note)", brut(idx::rythme, 2.0f), e.boutonNote.get()},
        {"note → TIME (note)", brut(idx::note, 1.0f), e.boutonNote.get()},
        {"tempo → TIME (note)", [&] { processeur.tempoHote.store(97.0); }, e.boutonNote.get()},
        {"feedback → FEEDBACK", brut(idx::feedback, 50.0f), e.boutonFeedback.get()},
        {"sync off → TIME (ms)", [&] { hote.regler("sync", 0.0f); }, e.boutonTemps.get()},
        {"temps → TIME (ms)", brut(idx::temps, 375.0f), e.boutonTemps.get()},
        {"tempo → TIME (ms)", [&] { processeur.tempoHote.store(140.0); }, e.boutonTemps.get()},
    };
    for (const auto& c : cas)
    {
        e.timerCallback();
        auto& espion = outils::Espion::installer(*c.bouton);
        espion.vider();
        c.action();
        e.timerCallback();
        EXPECT_GT(espion.entieres, 0) << c.nom;
        c.bouton->setCachedComponentImage(nullptr);
    }

    // A tick with nothing changed repaints no knob.
    e.timerCallback();
    auto& espion = outils::Espion::installer(*e.boutonTemps);
    espion.vider();
    e.timerCallback();
    EXPECT_TRUE(espion.rien());
}

TEST_F(Rafraichissement, LeTexteDuBoutonTimeSuitLeRythmeChoisiAvecLaSouris)
{
    // The fault a user sees: TIME keeps "1/4" after DOTTED is clicked.
    auto& e = *editeur;
    e.timerCallback();
    auto& espion = outils::Espion::installer(*e.boutonNote);
    espion.vider();
    const auto seg = e.selecteurRythme->getBounds().toFloat();
    outils::Souris(e).cliquer({seg.getX() + seg.getWidth() / 2.0f, seg.getY() + 38.0f});
    ASSERT_FLOAT_EQ(valeur("rythme"), 1.0f);
    e.timerCallback();
    EXPECT_GT(espion.entieres, 0) << "TIME still shows 1/4";
}

TEST_F(Rafraichissement, UnPremierTempoDeCentVingtBpmEnleveLeTempoParDefaut)
{
    // The processor starts at 120 BPM, unknown; a host playing at exactly 120 makes it known.
    auto& e = *editeur;
    e.timerCallback();
    ASSERT_FALSE(processeur.tempoConnu.load());
    auto& espionNote = outils::Espion::installer(*e.boutonNote);
    auto& espionEcran = outils::Espion::installer(*e.ecran);
    auto& espionEditeur = outils::Espion::installer(e);

    juce::AudioBuffer<float> bloc(2, 256);
    bloc.clear();
    hote.preparer(48000.0, 256);
    hote.tete.tempo = 120.0;
    hote.traiter(bloc, {256});
    ASSERT_TRUE(processeur.tempoConnu.load());
    ASSERT_EQ(processeur.tempoHote.load(), 120.0);

    espionNote.vider();
    espionEcran.vider();
    espionEditeur.vider();
    e.timerCallback();
    EXPECT_GT(espionNote.entieres, 0) << "TIME still says (par défaut)";
    EXPECT_TRUE(espionEditeur.aRecu(e.zonePied)) << "the footer still says tempo par défaut";
    EXPECT_FALSE(espionEcran.rien()) << "the display caption still says (par défaut)";
}
