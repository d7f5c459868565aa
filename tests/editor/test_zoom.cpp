// The zoom: the window drawn at 75 % to 200 % with the layout scaled exactly and sharp, the menu
// that chooses it, and the saved state that keeps it (and stays byte for byte the same at 100 %).

#include "Montage.h"
#include "Zoom.h"

namespace
{
// Stands for a plug-in wrapper: holds the editor and sees it through its transform.
struct Porteur : juce::Component
{
    juce::Rectangle<float> vu(const juce::Component& c) const
    {
        return getLocalArea(&c, c.getLocalBounds().toFloat());
    }
};

juce::String texte(const juce::MemoryBlock& b)
{
    return juce::String::fromUTF8(static_cast<const char*>(b.getData()) + 8,
                                  static_cast<int>(b.getSize()) - 9);
}
} // namespace

using Zoom = Montage;

TEST_F(Zoom, LaFenetreEtChaqueControleSontMisALEchelleExactement)
{
    Porteur porteur;
    porteur.addAndMakeVisible(*editeur);
    auto& e = *editeur;
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> logiques;
    for (auto* c : e.getChildren())
        logiques.emplace_back(c, c->getBounds());

    for (const float z : {0.75f, 1.0f, 1.5f, 2.0f})
    {
        e.poserZoom(z);
        EXPECT_EQ(e.getWidth(), 1160) << "the layout itself does not move";
        EXPECT_EQ(e.getHeight(), 680);
        EXPECT_EQ(porteur.vu(e), juce::Rectangle<float>(0.0f, 0.0f, 1160.0f * z, 680.0f * z)) << z;
        for (const auto& [c, b] : logiques)
        {
            EXPECT_EQ(c->getBounds(), b);
            EXPECT_EQ(porteur.vu(*c), (b.toFloat() * z)) << z << " " << c->getTitle();
        }
        EXPECT_FLOAT_EQ(processeur.zoomEditeur.load(), z);
    }

    // The host's display scale applies on top.
    e.poserZoom(1.5f);
    e.setScaleFactor(2.0f);
    EXPECT_EQ(porteur.vu(e).getWidth(), 3480.0f);
    e.setScaleFactor(1.0f);
    EXPECT_EQ(porteur.vu(e).getWidth(), 1740.0f);

    // A value between steps goes to the nearest one.
    e.poserZoom(1.3f);
    EXPECT_FLOAT_EQ(e.zoom, 1.25f);
    porteur.removeChildComponent(&e);
}

TEST_F(Zoom, LeDecorEstRenduALaResolutionDuZoom)
{
    // Painted through the zoom, the decor is rendered at the physical size, not stretched.
    Porteur porteur;
    porteur.setSize(1740, 1020);
    porteur.addAndMakeVisible(*editeur);
    editeur->poserZoom(1.5f);
    const auto image = porteur.createComponentSnapshot(porteur.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE(editeur->fondDecor->rendu.isValid());
    EXPECT_EQ(editeur->fondDecor->rendu.getWidth(), 1740);
    EXPECT_EQ(editeur->fondDecor->rendu.getHeight(), 1020);
    // And the bottom-right corner of the window is painted (nothing cut off).
    EXPECT_EQ(image.getPixelAt(1735, 1015).getAlpha(), 255);
    porteur.removeChildComponent(editeur.get());
}

TEST_F(Zoom, LeMenuProposeLesPasEtCocheLeZoomEnCours)
{
    editeur->poserZoom(1.25f);
    auto menu = editeur->menuZoom();
    juce::StringArray textes;
    juce::String coche;
    std::function<void()> choix150;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader) continue;
        textes.add(item.text);
        if (item.isTicked) coche = item.text;
        if (item.text == "150 %") choix150 = item.action;
    }
    EXPECT_EQ(textes.joinIntoString("|"), "75 %|100 %|125 %|150 %|175 %|200 %");
    EXPECT_EQ(coche, "125 %");
    ASSERT_TRUE(choix150);
    choix150();
    EXPECT_FLOAT_EQ(editeur->zoom, 1.5f);
}

TEST_F(Zoom, LEtatSauveGardeLeZoomEtResteIdentiqueACentPourCent)
{
    DelaiProcessor neuf;
    hote::HoteTest hoteNeuf(neuf);
    const auto defaut = hoteNeuf.sauver();
    EXPECT_FALSE(texte(defaut).contains("zoom"));

    editeur->poserZoom(1.5f);
    const auto zoome = hote.sauver();
    EXPECT_TRUE(texte(zoome).contains("<VASTELO zoom=\"1.5\"")) << texte(zoome);

    // Back to 100 %: the same bytes as a state that never had a zoom.
    editeur->poserZoom(1.0f);
    EXPECT_EQ(hote.sauver(), defaut);

    // Restored into another instance, the zoom comes back, and its editor opens at it.
    hoteNeuf.restaurer(zoome);
    EXPECT_FLOAT_EQ(neuf.zoomEditeur.load(), 1.5f);
    {
        DelaiEditor e(neuf);
        EXPECT_FLOAT_EQ(e.zoom, 1.5f);
        EXPECT_EQ(e.getTransform(), juce::AffineTransform::scale(1.5f));
        // An open editor follows a state the host restores (an older one, without the attribute).
        hoteNeuf.restaurer(defaut);
        e.timerCallback();
        EXPECT_FLOAT_EQ(e.zoom, 1.0f);
        EXPECT_TRUE(e.getTransform().isIdentity());
    }
    // The zoom is not a parameter: the restored tree holds none, and saving gives it back once.
    EXPECT_FALSE(neuf.etat.state.hasProperty(zoom::ATTRIBUT));

    // Values that are not steps.
    struct Cas
    {
        const char* attribut;
        float attendu;
    };
    for (const auto c :
         {Cas{"7", 2.0f}, Cas{"1.3", 1.25f}, Cas{"abc", 1.0f}, Cas{"-1", 1.0f}, Cas{"0.75", 0.75f}})
    {
        auto xml = juce::parseXML(texte(defaut));
        xml->setAttribute("zoom", c.attribut);
        juce::MemoryBlock bloc;
        juce::AudioProcessor::copyXmlToBinary(*xml, bloc);
        hoteNeuf.restaurer(bloc);
        EXPECT_FLOAT_EQ(neuf.zoomEditeur.load(), c.attendu) << c.attribut;
    }
}
