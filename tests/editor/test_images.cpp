// Offscreen pictures of the editor and its controls (written to /tmp for a look), with chosen pixels
// checked against the palette: arc and pointer colours, the selected segment's gradient, the 38 %
// of a disabled selector.

#include "Montage.h"
#include "Auto.h"
#include "Theme.h"

namespace
{
const juce::String DOSSIER = "/tmp/vastelo_editeur_";

juce::Colour pixel(const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

// The colour a linear gradient gives at the centre of a pixel.
juce::Colour degrade(juce::Colour c1, juce::Point<float> p1, juce::Colour c2, juce::Point<float> p2,
                     juce::Point<int> px)
{
    const auto d = p2 - p1;
    const auto v = px.toFloat() + juce::Point<float>(0.5f, 0.5f) - p1;
    const float t = juce::jlimit(0.0f, 1.0f, (v.x * d.x + v.y * d.y) / (d.x * d.x + d.y * d.y));
    return juce::ColourGradient(c1, p1, c2, p2, false).getColourAtPosition(t);
}

#define EXPECT_COULEUR(mesure, attendue, tolerance)                                                          \
    EXPECT_LE(outils::ecart((mesure), (attendue)), (tolerance))                                              \
        << "measured " << (mesure).toDisplayString(true) << ", expected "                                    \
        << (attendue).toDisplayString(true)
} // namespace

using Images = Montage;

TEST_F(Images, BoutonArcEtAiguilleALaValeur)
{
    const Palette& p = CLAIR;
    constexpr float PI = juce::MathConstants<float>::pi;
    struct Cas
    {
        const char* id;
        float valeur;
        std::unique_ptr<DelaiEditor::Bouton> DelaiEditor::*bouton;
        bool arc;
    };
    const Cas cas[] = {
        {"feedback", 35.0f, &DelaiEditor::boutonFeedback, true},  // big, coral
        {"feedback", 0.0f, &DelaiEditor::boutonFeedback, false},  // at its minimum: grey pointer at 7:30
        {"coupeBas", 200.0f, &DelaiEditor::boutonCoupeBas, true}, // small, skewed: pointer straight up
        {"sortie", 0.0f, &DelaiEditor::boutonSortie, false},      // bipolar at 0: no arc, pointer up
        {"sortie", -12.0f, &DelaiEditor::boutonSortie, true},     // soft coral, anticlockwise from the top
    };
    for (const auto& c : cas)
    {
        hote.regler(c.id, c.valeur);
        auto& b = *(editeur.get()->*c.bouton);
        const auto image =
            outils::photo(b, DOSSIER + "bouton_" + c.id + "_" + juce::String(c.valeur) + ".png");
        const auto& gb = DelaiEditor::Bouton::gabarit(b.gros);
        const float aV = b.angleValeur();
        const float a0 = b.angleOrigine();
        const juce::String nom = juce::String(c.id) + " at " + juce::String(c.valeur);
        ASSERT_EQ(b.arcVisible(), c.arc) << nom;

        // On the arc just inside the value: the accent when there is a value arc, else the track.
        const float dedans = aV + (a0 > aV ? 0.05f : -0.05f);
        const auto couleurArc = b.couleur == DelaiEditor::Bouton::Couleur::vive ? p.accent : p.accentDoux;
        EXPECT_COULEUR(pixel(image, b.point(gb.rArc, c.arc ? dedans : 0.3f)), c.arc ? couleurArc : p.piste, 2)
            << nom;
        // Beyond the value (past the glow's round cap, 11 px at the arc's radius), always the track.
        if (aV < 0.5f * PI)
        {
            EXPECT_COULEUR(pixel(image, b.point(gb.rArc, std::max(aV, a0) + 0.25f)), p.piste, 2) << nom;
        }

        // The pointer: the accent darkened by its dose, or the resting colour.
        const auto aiguille =
            c.arc ? couleurArc.interpolatedWith(p.aiguilleMelange, p.dosageAiguille) : p.aiguilleRepos;
        EXPECT_COULEUR(pixel(image, b.point(0.6f * gb.rCorps, aV)), aiguille, 3) << nom;
    }
    // The angles themselves: 7:30 at the minimum, straight up for 200 Hz and for 0 dB.
    hote.regler("feedback", 0.0f);
    EXPECT_NEAR(editeur->boutonFeedback->angleValeur(), -0.75f * PI, 1e-4f);
}

TEST_F(Images, RepereCentPourCentDuFeedback)
{
    hote.regler("feedback", 0.0f);
    auto& b = *editeur->boutonFeedback;
    const auto image = outils::photo(b, DOSSIER + "bouton_feedback_repere.png");
    const float aR = -0.75f * juce::MathConstants<float>::pi +
                     1.5f * juce::MathConstants<float>::pi * static_cast<float>(100.0 / 110.0);
    EXPECT_COULEUR(pixel(image, b.point(58.0f + 13.5f, aR)), CLAIR.repere, 3);
}

TEST_F(Images, SegmentChoisiEtSelecteurGrise)
{
    const Palette& p = CLAIR;
    auto segmentPixel = [](const DelaiEditor::Selecteur& s, int i)
    {
        // Inside the segment's rounded face, above its text.
        return juce::Point<int>(static_cast<int>(2.0f + static_cast<float>(i) * s.largeurSegment()) + 8, 27);
    };
    auto attendu = [&](const DelaiEditor::Selecteur& s, int i, float a)
    {
        const float x = 2.0f + static_cast<float>(i) * s.largeurSegment();
        return degrade(p.degradeHaut.withMultipliedAlpha(a), {x, 22.0f}, p.degradeBas.withMultipliedAlpha(a),
                       {x + s.largeurSegment(), 54.0f}, segmentPixel(s, i));
    };

    // MODE: ping-pong selected, in the full gradient; the others on the plain strip.
    auto& mode = *editeur->selecteurMode;
    auto image = outils::photo(mode, DOSSIER + "selecteur_mode.png");
    EXPECT_COULEUR(image.getPixelAt(segmentPixel(mode, 2).x, 27), attendu(mode, 2, 1.0f), 3);
    EXPECT_COULEUR(image.getPixelAt(segmentPixel(mode, 0).x, 27), p.surface, 1);

    // RHYTHM greyed (Sync off): the gradient at 38 % over the strip.
    hote.regler("rythme", 1.0f);
    hote.regler("sync", 0.0f);
    editeur->timerCallback();
    auto& rythme = *editeur->selecteurRythme;
    image = outils::photo(rythme, DOSSIER + "selecteur_rythme_grise.png");
    const auto grise = p.surface.overlaidWith(attendu(rythme, 1, 0.38f));
    EXPECT_COULEUR(image.getPixelAt(segmentPixel(rythme, 1).x, 27), grise, 3);
    // The gradient really is faded: far from the full-strength colour.
    EXPECT_GT(outils::ecart(image.getPixelAt(segmentPixel(rythme, 1).x, 27), attendu(rythme, 1, 1.0f)), 40);
}

TEST_F(Images, InterrupteurAllumeEtEteint)
{
    auto& sync = *editeur->interrupteurSync;
    auto image = outils::photo(sync, DOSSIER + "interrupteur_allume.png");
    EXPECT_COULEUR(image.getPixelAt(15, 38), CLAIR.accent, 2);
    hote.regler("sync", 0.0f);
    image = outils::photo(sync, DOSSIER + "interrupteur_eteint.png");
    EXPECT_COULEUR(image.getPixelAt(15, 38), CLAIR.rail, 2);
}

TEST_F(Images, EditeurEntier)
{
    // Defaults, then a busier setting with Sync off, and a tempo from the host.
    outils::photo(*editeur, DOSSIER + "defaut.png");

    hote.regler("sync", 0.0f);
    hote.regler("temps", 375.0f);
    hote.regler("feedback", 110.0f);
    hote.regler("coupeHaut", 20000.0f);
    hote.regler("sortie", -12.0f);
    hote.regler("mode", 0.0f);
    processeur.tempoHote.store(93.5);
    processeur.tempoConnu.store(true);
    editeur->timerCallback();
    const auto image = outils::photo(*editeur, DOSSIER + "millisecondes.png");

    // The controls sit on the card: the FEEDBACK knob's arc ends at 4:30 in the accent.
    const auto& b = *editeur->boutonFeedback;
    const auto bout =
        b.point(58.0f, 0.75f * juce::MathConstants<float>::pi - 0.05f) + b.getPosition().toFloat();
    EXPECT_COULEUR(pixel(image, bout), CLAIR.accent, 2);
}

TEST_F(Images, BoutonAutoSelonLaPhase)
{
    using Phase = korvane::autoreglage::Phase;
    const Palette& p = CLAIR;
    auto& controleur = processeur.autoReglage;
    auto& bouton = *editeur->boutonAuto;
    ASSERT_TRUE(hote.disposer(2));
    hote.preparer(48000.0, 512);

    // Listening, 1.5 s of 6 recorded: the bar is a quarter full (track 34.5 .. 185.5 at y 25.5).
    controleur.lancer();
    controleur.ecrits = 72000;
    bouton.majEtat();
    auto image = outils::photo(bouton, DOSSIER + "auto_ecoute.png");
    EXPECT_COULEUR(image.getPixelAt(50, 26), p.accent, 3);
    EXPECT_COULEUR(image.getPixelAt(125, 26), p.bordure, 3);
    controleur.arreter();

    // Applied: the whole body in the coral gradient, dark text.
    controleur.phase = Phase::applique;
    bouton.majEtat();
    image = outils::photo(bouton, DOSSIER + "auto_applique.png");
    EXPECT_COULEUR(image.getPixelAt(100, 4),
                   degrade(p.degradeHaut, {0.5f, 0.5f}, p.degradeBas, {195.5f, 31.5f}, {100, 4}), 3);
    EXPECT_COULEUR(image.getPixelAt(18, 16), p.texteSurAccent, 3);

    // Failed: the plain face with an amber outline (the top row: half the face, all of the outline).
    controleur.phase = Phase::echec;
    bouton.majEtat();
    image = outils::photo(bouton, DOSSIER + "auto_echec.png");
    const auto bord = juce::Colours::transparentBlack.overlaidWith(p.surface.withAlpha(0.5f))
                          .overlaidWith(p.ambre.withAlpha(static_cast<juce::uint8>(0xcc)));
    EXPECT_COULEUR(image.getPixelAt(100, 0), bord, 6);
    EXPECT_COULEUR(image.getPixelAt(18, 16), p.rail, 3);
    controleur.phase = Phase::repos;
}
