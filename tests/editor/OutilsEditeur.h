#pragma once

// Helpers for the editor tests: synthesised mouse gestures routed through a real component tree,
// a spy that records repaint requests, and offscreen pictures.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace outils
{
// Mouse gestures in the coordinates of `racine`: the event goes to the component that the framework
// would hit at that point (children that do not intercept clicks are passed through), with its
// position converted to that component.
class Souris
{
  public:
    explicit Souris(juce::Component& r) : racine(r) {}

    juce::Component* cibleA(juce::Point<float> p) const { return racine.getComponentAt(p.roundToInt()); }

    // Press at `depart`, drag through `etapes` points to `arrivee` (if different), release there.
    // Returns the component that received the gesture.
    juce::Component* glisser(juce::Point<float> depart, juce::Point<float> arrivee, int etapes = 8,
                             juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto* cible = cibleA(depart);
        if (cible == nullptr) return nullptr;
        const auto t0 = juce::Time::getCurrentTime();
        const auto local0 = cible->getLocalPoint(&racine, depart);
        cible->mouseDown(evenement(*cible, local0, local0, mods, t0, 1, false));
        for (int i = 1; i <= etapes && arrivee != depart; ++i)
        {
            const auto p = depart + (arrivee - depart) * (static_cast<float>(i) / static_cast<float>(etapes));
            cible->mouseDrag(evenement(*cible, cible->getLocalPoint(&racine, p), local0, mods, t0, 1, true));
        }
        cible->mouseUp(evenement(*cible, cible->getLocalPoint(&racine, arrivee), local0, juce::ModifierKeys(),
                                 t0, 1, arrivee != depart));
        return cible;
    }

    // Press only (the release is left to `relacher`).
    juce::Component* appuyer(juce::Point<float> p,
                             juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        enCours = cibleA(p);
        if (enCours != nullptr)
        {
            departLocal = enCours->getLocalPoint(&racine, p);
            enCours->mouseDown(
                evenement(*enCours, departLocal, departLocal, mods, juce::Time::getCurrentTime(), 1, false));
        }
        return enCours;
    }

    // Release at `p` on the component that got the press (as the framework does).
    void relacher(juce::Point<float> p)
    {
        if (enCours == nullptr) return;
        enCours->mouseUp(evenement(*enCours, enCours->getLocalPoint(&racine, p), departLocal,
                                   juce::ModifierKeys(), juce::Time::getCurrentTime(), 1, false));
        enCours = nullptr;
    }

    juce::Component* cliquer(juce::Point<float> p,
                             juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto* c = appuyer(p, mods);
        relacher(p);
        return c;
    }

    // Two clicks in a row, the second reported as a double click.
    juce::Component* doubleCliquer(juce::Point<float> p)
    {
        auto* cible = cibleA(p);
        if (cible == nullptr) return nullptr;
        const auto local = cible->getLocalPoint(&racine, p);
        const auto t = juce::Time::getCurrentTime();
        const juce::ModifierKeys gauche(juce::ModifierKeys::leftButtonModifier);
        cible->mouseDown(evenement(*cible, local, local, gauche, t, 1, false));
        cible->mouseUp(evenement(*cible, local, local, {}, t, 1, false));
        cible->mouseDown(evenement(*cible, local, local, gauche, t, 2, false));
        cible->mouseDoubleClick(evenement(*cible, local, local, gauche, t, 2, false));
        cible->mouseUp(evenement(*cible, local, local, {}, t, 2, false));
        return cible;
    }

    // The pointer enters `c`, moves to `p` (in `racine`), or leaves `c`.
    void entrer(juce::Component& c, juce::Point<float> p)
    {
        const auto l = c.getLocalPoint(&racine, p);
        c.mouseEnter(evenement(c, l, l, {}, juce::Time::getCurrentTime(), 0, false));
    }
    void bouger(juce::Component& c, juce::Point<float> p)
    {
        const auto l = c.getLocalPoint(&racine, p);
        c.mouseMove(evenement(c, l, l, {}, juce::Time::getCurrentTime(), 0, false));
    }
    void sortir(juce::Component& c)
    {
        c.mouseExit(
            evenement(c, {-10.0f, -10.0f}, {-10.0f, -10.0f}, {}, juce::Time::getCurrentTime(), 0, false));
    }

  private:
    static juce::MouseEvent evenement(juce::Component& c, juce::Point<float> pos, juce::Point<float> depart,
                                      juce::ModifierKeys mods, juce::Time t0, int clics, bool glisse)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                                juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                juce::Time::getCurrentTime(), depart, t0, clics, glisse);
    }

    juce::Component& racine;
    juce::Component* enCours = nullptr;
    juce::Point<float> departLocal;
};

// Records the repaint requests that reach a component (its own, and for a parent those of its
// visible children). Installed as the component's cached image; the component owns it.
class Espion : public juce::CachedComponentImage
{
  public:
    static Espion& installer(juce::Component& c)
    {
        auto* e = new Espion();
        c.setCachedComponentImage(e);
        return *e;
    }

    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++entieres;
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& zone) override
    {
        zones.push_back(zone);
        return true;
    }
    void releaseResources() override {}

    bool aRecu(juce::Rectangle<int> zone) const
    {
        for (const auto& z : zones)
            if (z == zone) return true;
        return false;
    }
    bool rien() const { return entieres == 0 && zones.empty(); }
    void vider()
    {
        entieres = 0;
        zones.clear();
    }

    int entieres = 0;
    std::vector<juce::Rectangle<int>> zones;
};

// The component painted offscreen at scale 1 (no display needed), optionally saved as PNG.
inline juce::Image photo(juce::Component& c, const juce::String& fichierPng = {})
{
    auto image = c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
    if (fichierPng.isNotEmpty())
    {
        juce::File f(fichierPng);
        f.deleteFile();
        juce::FileOutputStream flux(f);
        juce::PNGImageFormat().writeImageToStream(image, flux);
    }
    return image;
}

// Largest channel difference between two colours (alpha included).
inline int ecart(juce::Colour a, juce::Colour b)
{
    return std::max({std::abs(a.getAlpha() - b.getAlpha()), std::abs(a.getRed() - b.getRed()),
                     std::abs(a.getGreen() - b.getGreen()), std::abs(a.getBlue() - b.getBlue())});
}

// Pictures for a human to look at: written only when VASTELO_IMAGES names a folder.
inline void enregistrer(const juce::Image& image, const char* nom)
{
    if (const char* dossier = std::getenv("VASTELO_IMAGES"))
    {
        juce::File fichier = juce::File(dossier).getChildFile(nom);
        fichier.deleteFile();
        juce::FileOutputStream flux(fichier);
        juce::PNGImageFormat().writeImageToStream(image, flux);
    }
}
} // namespace outils
