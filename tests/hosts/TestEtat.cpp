// The host saves an instance's state and restores it into a new one, as when a project reopens.

#include "Hotes.h"

#include <gtest/gtest.h>

using hotes::Format;

namespace
{
class Etat : public testing::TestWithParam<Format>
{
};

TEST_P(Etat, AllerRetourDansUneNouvelleInstance)
{
    const auto f = GetParam();
    auto source = hotes::charger(f);
    ASSERT_NE(source.plugin, nullptr);

    // Typed value, then what the plug-in saves (its own units; an item index for a choice).
    struct Cas
    {
        const char* nom;
        const char* texte;
        const char* id;
        double sauve;
    };
    const Cas cas[] = {{"Sync", "Off", "sync", 0.0},
                       {"Note", "1/8", "note", 2.0},
                       {"Rhythm", "Dotted", "rythme", 1.0},
                       {"Time", "450", "temps", 450.0},
                       {"Feedback", "60", "feedback", 60.0},
                       {"Mode", "Stereo", "mode", 1.0},
                       {"High Cut", "5000", "coupeHaut", 5000.0},
                       {"Low Cut", "300", "coupeBas", 300.0},
                       {"Width", "40", "largeur", 40.0},
                       {"Output", "3", "sortie", 3.0}};
    for (const auto& c : cas)
        source.poserTexte(c.nom, c.texte);
    source.silence(2 * hotes::BLOC); // the plug-in receives host changes with the audio

    juce::MemoryBlock etat;
    source->getStateInformation(etat);
    const auto xml = hotes::etatPlugin(etat);
    ASSERT_NE(xml, nullptr) << "no plug-in state inside the host's " << f << " block of " << etat.getSize()
                            << " bytes";
    for (const auto& c : cas)
    {
        const auto v = hotes::valeurSauvee(*xml, c.id);
        ASSERT_TRUE(v.has_value()) << c.id;
        EXPECT_NEAR(*v, c.sauve, 1e-3) << c.id << " as saved by the plug-in";
    }

    auto copie = hotes::charger(f);
    ASSERT_NE(copie.plugin, nullptr);
    copie->setStateInformation(etat.getData(), static_cast<int>(etat.getSize()));
    copie.silence(2 * hotes::BLOC);

    // Every parameter, changed or not, reads the same in the new instance.
    const auto& avant = source->getParameters();
    const auto& apres = copie->getParameters();
    ASSERT_EQ(apres.size(), avant.size());
    for (int i = 0; i < avant.size(); ++i)
    {
        EXPECT_EQ(apres[i]->getName(256), avant[i]->getName(256));
        EXPECT_NEAR(apres[i]->getValue(), avant[i]->getValue(), 1e-5f) << avant[i]->getName(256);
        EXPECT_EQ(apres[i]->getText(apres[i]->getValue(), 1024),
                  avant[i]->getText(avant[i]->getValue(), 1024))
            << avant[i]->getName(256);
    }

    // And the restored plug-in saves the same settings again.
    juce::MemoryBlock etat2;
    copie->getStateInformation(etat2);
    const auto xml2 = hotes::etatPlugin(etat2);
    ASSERT_NE(xml2, nullptr);
    EXPECT_TRUE(xml2->isEquivalentTo(xml.get(), false)) << xml->toString().toStdString() << "\nvs\n"
                                                        << xml2->toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, Etat, testing::ValuesIn(hotes::formats()), hotes::nomCas);
} // namespace
