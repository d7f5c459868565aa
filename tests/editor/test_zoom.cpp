// The zoom: the window drawn at 75 % to 200 % with the layout scaled exactly and sharp, the menu
// that chooses it, the saved state that keeps it (and stays byte for byte the same at 100 %), and
// the last zoom chosen, remembered for the windows of new instances.

#include "Montage.h"
#include "Zoom.h"
#include "ZoomRetenu.h"

#include <cstring>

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

// Chooses `texteItem` ("150 %") in the editor's zoom menu, as the user does.
void choisirDansLeMenu(DelaiEditor& e, const juce::String& texteItem)
{
    auto menu = e.menuZoom();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == texteItem && it.getItem().action)
        {
            it.getItem().action();
            return;
        }
    FAIL() << "no item " << texteItem;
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
        // An open editor follows a state the host restores with its zoom; a state without one (a
        // factory preset, a host's preset or its A/B compare, a state saved at 100 %) leaves the
        // window as it is.
        auto xml = juce::parseXML(texte(zoome));
        xml->setAttribute("zoom", "0.75");
        juce::MemoryBlock trois4;
        juce::AudioProcessor::copyXmlToBinary(*xml, trois4);
        hoteNeuf.restaurer(trois4);
        e.timerCallback();
        EXPECT_FLOAT_EQ(e.zoom, 0.75f);
        hoteNeuf.restaurer(zoome);
        e.timerCallback();
        EXPECT_FLOAT_EQ(e.zoom, 1.5f);
        hoteNeuf.restaurer(defaut);
        e.timerCallback();
        EXPECT_FLOAT_EQ(e.zoom, 1.5f);
        EXPECT_EQ(e.getTransform(), juce::AffineTransform::scale(1.5f));
        EXPECT_TRUE(texte(hoteNeuf.sauver()).contains("<VASTELO zoom=\"1.5\""));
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

TEST_F(Zoom, LeDernierZoomChoisiEstCeluiDesNouvellesFenetres)
{
    juce::TemporaryFile dossier;
    const auto fichier = dossier.getFile().getChildFile("Editeur.xml");
    auto ouvrir = [&](DelaiProcessor& p)
    {
        p.fichierZoom = fichier;
        return std::make_unique<DelaiEditor>(p);
    };

    // Nothing chosen yet: 100 %.
    DelaiProcessor p1;
    auto e1 = ouvrir(p1);
    EXPECT_FLOAT_EQ(e1->zoom, 1.0f);
    EXPECT_FALSE(fichier.exists());

    // A zoom the user picks is remembered; one the host's state brings is not.
    choisirDansLeMenu(*e1, "150 %");
    EXPECT_FLOAT_EQ(e1->zoom, 1.5f);
    ASSERT_TRUE(fichier.existsAsFile());
    EXPECT_FLOAT_EQ(zoom::lireRetenu(fichier), 1.5f);
    {
        DelaiProcessor autre;
        hote::HoteTest h(autre);
        auto e = ouvrir(autre);
        choisirDansLeMenu(*e, "75 %");
        const auto etat75 = h.sauver();
        choisirDansLeMenu(*e, "150 %");
        h.restaurer(etat75);
        e->timerCallback();
        EXPECT_FLOAT_EQ(e->zoom, 0.75f);
        EXPECT_FLOAT_EQ(zoom::lireRetenu(fichier), 1.5f);
    }

    // A new instance's window opens at it, and the instance keeps it in its state; an instance
    // whose state holds its own zoom opens at that one.
    DelaiProcessor p2;
    hote::HoteTest h2(p2);
    auto e2 = ouvrir(p2);
    EXPECT_FLOAT_EQ(e2->zoom, 1.5f);
    EXPECT_EQ(e2->getTransform(), juce::AffineTransform::scale(1.5f));
    EXPECT_TRUE(texte(h2.sauver()).contains("<VASTELO zoom=\"1.5\""));
    choisirDansLeMenu(*e1, "125 %");
    {
        DelaiProcessor p3;
        hote::HoteTest h3(p3);
        h3.restaurer(h2.sauver());
        EXPECT_FLOAT_EQ(ouvrir(p3)->zoom, 1.5f);
    }
    // Back to 100 %: remembered too.
    choisirDansLeMenu(*e1, "100 %");
    {
        DelaiProcessor p4;
        EXPECT_FLOAT_EQ(ouvrir(p4)->zoom, 1.0f);
    }
}

TEST_F(Zoom, UnFichierDuZoomAbsentOuAbimeVautCentPourCent)
{
    juce::TemporaryFile temp;
    const auto fichier = temp.getFile();
    struct Cas
    {
        const char* contenu; // nullptr: no file
        float attendu;
    };
    std::string enorme("<EDITEUR zoom=\"1.5\"/>");
    enorme.append(100000, ' ');
    for (const auto c :
         {Cas{nullptr, 1.0f}, Cas{"", 1.0f}, Cas{"<EDITEUR zoom=\"1.5\"/>", 1.5f},
          Cas{"<?xml version=\"1.0\"?>\n<EDITEUR zoom=\"0.75\"/>", 0.75f},
          Cas{"<EDITEUR zoom=\"1.3\"/>", 1.25f}, Cas{"<EDITEUR zoom=\"7\"/>", 1.0f},
          Cas{"<EDITEUR zoom=\"0.5\"/>", 1.0f}, Cas{"<EDITEUR zoom=\"abc\"/>", 1.0f},
          Cas{"<EDITEUR zoom=\"1.5x\"/>", 1.0f}, Cas{"<EDITEUR zoom=\"nan\"/>", 1.0f},
          Cas{"<EDITEUR/>", 1.0f}, Cas{"<AUTRE zoom=\"1.5\"/>", 1.0f}, Cas{"<EDITEUR zoom=\"1.5\"", 1.0f},
          Cas{"\xff\xfe<EDITEUR zoom=\"1.5\"/>", 1.0f}, Cas{enorme.c_str(), 1.0f}})
    {
        fichier.deleteFile();
        if (c.contenu != nullptr)
        {
            ASSERT_TRUE(fichier.replaceWithData(c.contenu, std::strlen(c.contenu)));
        }
        EXPECT_FLOAT_EQ(zoom::lireRetenu(fichier), c.attendu) << (c.contenu ? c.contenu : "(no file)");
    }
    EXPECT_FLOAT_EQ(zoom::lireRetenu(juce::File()), 1.0f);

    // Written whole or not at all: a folder that cannot be written keeps the file as it was.
    ASSERT_TRUE(zoom::retenir(fichier, 1.75f));
    EXPECT_FLOAT_EQ(zoom::lireRetenu(fichier), 1.75f);
    EXPECT_FALSE(zoom::retenir(juce::File("/proc/vastelo/Editeur.xml"), 1.5f));
    EXPECT_FALSE(zoom::retenir(juce::File(), 1.5f));
}

TEST_F(Zoom, HorsDUnFormatDePluginRienNeLitNiNEcritLeFichierDeLUtilisateur)
{
    // Tests and tools build the processor themselves: no file of the user's is read or written.
    DelaiProcessor seul;
    EXPECT_EQ(seul.fichierZoom, juce::File());
    // Inside a plug-in format, the file sits in the Vastelo user data folder, beside the presets.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    DelaiProcessor plugin;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    EXPECT_EQ(plugin.fichierZoom,
              korvane::presets::dossierUtilisateur().getParentDirectory().getChildFile("Editeur.xml"));
}
