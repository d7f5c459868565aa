// The factory presets as hosts find them: each .vstpreset loaded through the framework's VST3
// hosting, and each pset:Preset of the LV2 bundle applied as a program through its LV2 hosting.
// Either way the instance then holds exactly the preset's fourteen values and an impulse comes back
// at the preset's echo time.

#include "Hotes.h"
#include "Parametres.h"
#include "Presets.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using hotes::Format;

namespace
{
namespace pr = korvane::presets;
constexpr double BPM = 98.0;

// Echo time of a preset at BPM (note values as the engine's tables give them).
double tempsEchoS(const pr::Preset& p)
{
    constexpr std::array<double, 6> noires = {0.125, 0.25, 0.5, 1.0, 2.0, 4.0};
    constexpr std::array<double, 3> facteurs = {1.0, 1.5, 2.0 / 3.0};
    if (p.valeurs[idx::sync] > 0.5f)
        return noires[static_cast<size_t>(p.valeurs[idx::note])] *
               facteurs[static_cast<size_t>(p.valeurs[idx::rythme])] * 60.0 / BPM;
    return p.valeurs[idx::temps] / 1000.0;
}

// Checks the instance's saved values and times its first echo.
void verifier(const hotes::Instance& inst, const pr::Preset& p)
{
    juce::MemoryBlock etat;
    inst->getStateInformation(etat);
    const auto xml = hotes::etatPlugin(etat);
    ASSERT_NE(xml, nullptr);
    for (size_t i = 0; i < IDS.size(); ++i)
    {
        const auto v = hotes::valeurSauvee(*xml, IDS[i]);
        ASSERT_TRUE(v.has_value()) << IDS[i];
        EXPECT_EQ(static_cast<float>(*v), p.valeurs[i]) << IDS[i];
    }

    // Echoes alone: the output minus the dry impulse (whole up to 50 % mix, times the output gain).
    const double t = tempsEchoS(p);
    const int debut = 1000;
    const auto entree =
        hotes::impulsion(static_cast<int>((t * 1.6) * hotes::FREQUENCE) + 2 * debut, debut, 0.5f, 0.5f);
    auto sortie = inst.traiter(entree);
    const float seche = std::min(2.0f * (1.0f - p.valeurs[idx::mix] / 100.0f), 1.0f) *
                        juce::Decibels::decibelsToGain(p.valeurs[idx::sortie]);
    for (int c = 0; c < 2; ++c)
        sortie.setSample(c, debut, sortie.getSample(c, debut) - seche * 0.5f);
    const int a = debut + static_cast<int>(0.5 * t * hotes::FREQUENCE);
    const int b = debut + static_cast<int>(1.5 * t * hotes::FREQUENCE);
    const int pic = hotes::niveauDans(sortie, 0, a, b) >= hotes::niveauDans(sortie, 1, a, b)
                        ? hotes::picDans(sortie, 0, a, b)
                        : hotes::picDans(sortie, 1, a, b);
    const double ms = (pic - debut) / hotes::FREQUENCE * 1000.0;
    EXPECT_NEAR(ms, t * 1000.0, 2.0) << "first echo at " << ms << " ms";
}

TEST(PresetsHotes, Vst3ChaqueFichierVstpreset)
{
    const juce::File dossier(VASTELO_PRESETS_VST3);
    for (const auto& p : pr::usine())
    {
        SCOPED_TRACE(p.nom.toStdString());
        const auto fichier = dossier.getChildFile(pr::nomFichier(p.nom) + ".vstpreset");
        juce::MemoryBlock donnees;
        ASSERT_TRUE(fichier.loadFileAsData(donnees)) << fichier.getFullPathName();
        auto inst = hotes::charger(Format::vst3, BPM);
        ASSERT_NE(inst.plugin, nullptr);
        ASSERT_TRUE(juce::VST3PluginFormat::setStateFromVSTPresetFile(inst.plugin.get(), donnees));
        verifier(inst, p);
    }
}

TEST(PresetsHotes, Lv2ChaquePresetDuBundle)
{
    // The framework's LV2 host offers the bundle's presets as programs, by their labels (in an
    // order of its own, so each instance is asked for the index of the one wanted).
    for (const auto& p : pr::usine())
    {
        SCOPED_TRACE(p.nom.toStdString());
        auto inst = hotes::charger(Format::lv2, BPM);
        ASSERT_NE(inst.plugin, nullptr);
        juce::StringArray noms;
        for (int i = 0; i < inst->getNumPrograms(); ++i)
            noms.add(inst->getProgramName(i));
        EXPECT_EQ(noms.size(), static_cast<int>(pr::usine().size())) << noms.joinIntoString(" | ");
        const int programme = noms.indexOf(p.nom);
        ASSERT_GE(programme, 0) << "not among " << noms.joinIntoString(" | ");
        inst->setCurrentProgram(programme);
        verifier(inst, p);
    }
}
} // namespace
