// What screen readers get from every control through the framework's accessibility interface.

#include "MenuReglages.h"
#include "Aides.h"
#include "Montage.h"

namespace
{
// The expected texts hold characters outside ASCII (é, ≈, ↔), which juce::String does not accept
// through its plain const char* constructor, so they are decoded explicitly as UTF-8.
juce::String u(const char* t)
{
    return juce::String::fromUTF8(t);
}
} // namespace

using Acces = Montage;

// The fixture builds a new processor and editor for each test, so the values expected here are
// those of an untouched plugin. Changing a parameter's default or its text format means changing
// this table too.
TEST_F(Acces, ChaqueControleATitreDescriptionValeurEtRole)
{
    auto& e = *editeur;
    using R = juce::AccessibilityRole;
    struct Cas
    {
        juce::Component* controle;
        // Each row owns its handler, and the handler refers to the control, so the rows must go
        // before the editor does. They are local to the test, and the editor lives until TearDown.
        std::unique_ptr<juce::AccessibilityHandler> acces;
        const char* titre;
        const char* aide;
        R role;
        const char* valeur;
    };
    // Some values carry a derived figure: a quarter note at 120 BPM lasts 60 / 120 s = 500 ms, and
    // 35 % of feedback is 20·log10(0.35) ≈ −9.1 dB per echo. Decimals use a comma. Two knobs share
    // the title "TIME", so only their help and value tell them apart.
    Cas cas[] = {
        {e.boutonNote.get(), e.boutonNote->createAccessibilityHandler(), "TIME", aides::note, R::slider,
         "1/4, 500 ms à 120 BPM (par défaut)"},
        {e.boutonTemps.get(), e.boutonTemps->createAccessibilityHandler(), "TIME", aides::temps, R::slider,
         "300 ms, ≈ 1/4 à 120 BPM"},
        {e.boutonFeedback.get(), e.boutonFeedback->createAccessibilityHandler(), "FEEDBACK", aides::feedback,
         R::slider, "35 %, chaque écho −9,1 dB"},
        {e.boutonCoupeBas.get(), e.boutonCoupeBas->createAccessibilityHandler(), "LOW CUT", aides::coupeBas,
         R::slider, "150 Hz"},
        {e.boutonCoupeHaut.get(), e.boutonCoupeHaut->createAccessibilityHandler(), "HIGH CUT",
         aides::coupeHaut, R::slider, "8,00 kHz"},
        {e.boutonDrive.get(), e.boutonDrive->createAccessibilityHandler(), "DRIVE", aides::drive, R::slider,
         "0 %"},
        {e.boutonModulation.get(), e.boutonModulation->createAccessibilityHandler(), "MODULATION",
         aides::modulation, R::slider, "10 %"},
        {e.boutonDucking.get(), e.boutonDucking->createAccessibilityHandler(), "DUCKING", aides::ducking,
         R::slider, "0 %"},
        {e.boutonLargeur.get(), e.boutonLargeur->createAccessibilityHandler(), "WIDTH", aides::largeur,
         R::slider, "100 %"},
        {e.boutonMix.get(), e.boutonMix->createAccessibilityHandler(), "MIX", aides::mix, R::slider, "25 %"},
        {e.boutonSortie.get(), e.boutonSortie->createAccessibilityHandler(), "OUTPUT", aides::sortie,
         R::slider, "0,0 dB"},
        {e.interrupteurSync.get(), e.interrupteurSync->createAccessibilityHandler(), "SYNC", aides::sync,
         R::toggleButton, "Tempo (sur le tempo)"},
        {e.selecteurRythme.get(), e.selecteurRythme->createAccessibilityHandler(), "RHYTHM", aides::rythme,
         R::comboBox, "STRAIGHT (normal)"},
        {e.selecteurMode.get(), e.selecteurMode->createAccessibilityHandler(), "MODE", aides::mode,
         R::comboBox, "PING-PONG (gauche ↔ droite)"},
        {e.boutonAuto.get(), e.boutonAuto->createAccessibilityHandler(), "Auto", aides::autoReglage,
         R::button, "AUTO"},
    };
    // Taken by reference because a row holds a unique_ptr and cannot be copied.
    for (auto& c : cas)
    {
        // ASSERT rather than EXPECT, since the handler is dereferenced next; a null one ends the
        // whole test, while a wrong text lets the remaining rows run.
        ASSERT_NE(c.acces, nullptr) << c.titre;
        auto& a = *c.acces;
        EXPECT_EQ(a.getTitle(), u(c.titre));
        EXPECT_EQ(a.getDescription(), u(c.aide)) << c.titre;
        EXPECT_EQ(a.getHelp(), u(c.aide)) << c.titre;
        EXPECT_EQ(a.getRole(), c.role) << c.titre;
        ASSERT_NE(a.getValueInterface(), nullptr) << c.titre;
        EXPECT_EQ(a.getValueInterface()->getCurrentValueAsString(), u(c.valeur)) << c.titre;
        // Asked of the component itself, because a handler created by hand exists even for a
        // control that is hidden from screen readers.
        EXPECT_TRUE(c.controle->isAccessible()) << c.titre;
    }
    // The preset menu: a combo box titled "Réglages" whose value is the preset shown.
    {
        auto a = e.menuReglages->createAccessibilityHandler();
        EXPECT_EQ(a->getTitle(), u("Réglages"));
        EXPECT_EQ(a->getRole(), R::comboBox);
        // Without this check, an empty description and an empty tooltip would pass the comparison
        // that follows.
        EXPECT_TRUE(a->getDescription().isNotEmpty());
        EXPECT_EQ(a->getDescription(), e.menuReglages->getTooltip());
        ASSERT_NE(a->getValueInterface(), nullptr);
        EXPECT_EQ(a->getValueInterface()->getCurrentValueAsString(), e.menuReglages->libelle);
        EXPECT_TRUE(e.menuReglages->getWantsKeyboardFocus());
    }
    // The framework slider inside a knob is hidden from screen readers: the knob speaks for it.
    EXPECT_FALSE(e.boutonMix->curseur.isAccessible());
    // The display: its title and its help.
    EXPECT_TRUE(e.ecran->getTitle().isNotEmpty());
    EXPECT_EQ(e.ecran->getDescription(), u(aides::ecran));
}

// Every action goes through an accessibility handler, and its effect is read back from the
// processor's parameters, so the link from handler to control to parameter is covered as a whole.
TEST_F(Acces, UnLecteurDEcranReglePresseEtBascule)
{
    auto& e = *editeur;
    // A knob set by value and by text (read as a typed value).
    auto mix = e.boutonMix->createAccessibilityHandler();
    // The interface works in the parameter's own units, 60 for 60 %, not in the normalised 0 to 1;
    // the range checked below confirms it.
    mix->getValueInterface()->setValue(60.0);
    EXPECT_FLOAT_EQ(valeur("mix"), 60.0f);
    mix->getValueInterface()->setValueAsString("35 %");
    EXPECT_FLOAT_EQ(valeur("mix"), 35.0f);
    // Text that holds no number must leave the parameter where it was, at 35, rather than fall to
    // zero.
    mix->getValueInterface()->setValueAsString("n'importe quoi");
    EXPECT_FLOAT_EQ(valeur("mix"), 35.0f);
    const auto plage = mix->getValueInterface()->getRange();
    EXPECT_DOUBLE_EQ(plage.getMinimumValue(), 0.0);
    EXPECT_DOUBLE_EQ(plage.getMaximumValue(), 100.0);

    // The switch: checked when on; toggling turns it off.
    auto sync = e.interrupteurSync->createAccessibilityHandler();
    EXPECT_TRUE(sync->getCurrentState().isChecked());
    // invoke returns false when the control has no such action, and the checks after it would then
    // mean nothing.
    ASSERT_TRUE(sync->getActions().invoke(juce::AccessibilityActionType::toggle));
    EXPECT_FLOAT_EQ(valeur("sync"), 0.0f);
    // The state is asked for again after the toggle; the same handler must report the new
    // position.
    EXPECT_FALSE(sync->getCurrentState().isChecked());

    // A selector: pressing moves to the next option; its value can be set by name.
    hote.regler("sync", 1.0f);
    // The toggle above left sync at 0, so it is put back to 1 before the selector is used.
    auto rythme = e.selecteurRythme->createAccessibilityHandler();
    ASSERT_TRUE(rythme->getActions().invoke(juce::AccessibilityActionType::press));
    // The selector starts on STRAIGHT, index 0, so one press gives index 1. The name set next
    // jumps to index 2, and lower case is accepted.
    EXPECT_FLOAT_EQ(valeur("rythme"), 1.0f);
    rythme->getValueInterface()->setValueAsString("triplet");
    EXPECT_FLOAT_EQ(valeur("rythme"), 2.0f);

    // The Auto button: pressing it is a click (not prepared: the controller fails).
    auto autoReglage = e.boutonAuto->createAccessibilityHandler();
    ASSERT_TRUE(autoReglage->getActions().invoke(juce::AccessibilityActionType::press));
    // The phase is read straight after the press with no wait, so the click has to reach the
    // controller and fail within the invoke call itself.
    EXPECT_EQ(processeur.autoReglage.phase.load(), korvane::autoreglage::echec);
}
