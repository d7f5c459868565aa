// The whole editor with audio running, in the states a user meets: ping-pong, stereo and mono,
// feedback past 100 %, Sync off, Auto failed and Auto applied. Written to /tmp for a look; chosen
// pixels checked (history drawn, lanes of the first echo, amber footer, coral Auto button).

#include "Auto.h"
#include "Montage.h"
#include "Theme.h"

#include <cmath>

namespace
{
const juce::String DOSSIER = "/tmp/vastelo_etat_";

bool corail(juce::Colour c)
{
    return c.getRed() > 180 && c.getGreen() < 150 && c.getBlue() < 150;
}

int compter(const juce::Image& image, juce::Rectangle<int> zone,
            const std::function<bool(juce::Colour)>& test)
{
    int n = 0;
    for (int y = zone.getY(); y < zone.getBottom(); ++y)
        for (int x = zone.getX(); x < zone.getRight(); ++x)
            n += test(image.getPixelAt(x, y)) ? 1 : 0;
    return n;
}

class EtatsEditeur : public Montage
{
  protected:
    void SetUp() override
    {
        Montage::SetUp();
        hote.preparer(48000.0, 512);
        hote.regler("ducking", 50.0f);
        // Three seconds of a syllabic tone: the history and the ducking strip fill up.
        auto son = hote::silence(2, 3 * 48000);
        for (int i = 0; i < son.getNumSamples(); ++i)
        {
            const double t = i / 48000.0;
            const auto v =
                static_cast<float>(0.3 * std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * t) *
                                   (std::fmod(t, 0.3) < 0.18 ? 1.0 : 0.0));
            son.setSample(0, i, v);
            son.setSample(1, i, v);
        }
        hote.traiter(son, {512});
    }

    juce::Image photo(const juce::String& nom)
    {
        editeur->timerCallback();
        return outils::photo(*editeur, DOSSIER + nom + ".png");
    }

    // The first echo's bar sits at x = 16 + 52 + 84.77 at the defaults (120 BPM, 1/4); its top lane
    // above the diagram's centre line (y 191), its bottom lane below.
    static constexpr int X_ECHO1 = 153;
    static constexpr int Y_HAUT = 170;
    static constexpr int Y_BAS = 212;
};

TEST_F(EtatsEditeur, ModesEtHistoire)
{
    const auto pingPong = photo("pingpong");
    // The history on the right of the display shows the echoes (coral).
    EXPECT_GT(compter(pingPong, {780, 125, 340, 85}, corail), 500);
    EXPECT_TRUE(corail(pingPong.getPixelAt(X_ECHO1, Y_HAUT)));
    EXPECT_FALSE(corail(pingPong.getPixelAt(X_ECHO1, Y_BAS)))
        << "ping-pong: the first echo is on the left only";

    hote.regler("mode", 1.0f);
    const auto stereo = photo("stereo");
    EXPECT_TRUE(corail(stereo.getPixelAt(X_ECHO1, Y_HAUT)));
    EXPECT_TRUE(corail(stereo.getPixelAt(X_ECHO1, Y_BAS)));

    hote.regler("mode", 0.0f);
    const auto mono = photo("mono");
    EXPECT_TRUE(corail(mono.getPixelAt(X_ECHO1, Y_HAUT)));
    EXPECT_TRUE(corail(mono.getPixelAt(X_ECHO1, Y_BAS)));
}

TEST_F(EtatsEditeur, FeedbackAuDelaDeCentEtSyncEteint)
{
    hote.regler("feedback", 110.0f);
    const auto fort = photo("feedback110");
    // Every repeat at full height: the sixth echo's bar is still drawn (x = 68 + 6 × spacing).
    EXPECT_GT(compter(fort, {60, 120, 660, 140}, corail), 2000);

    hote.regler("sync", 0.0f);
    editeur->timerCallback();
    const auto ms = photo("sync_eteint");
    EXPECT_TRUE(editeur->boutonTemps->isVisible());
    EXPECT_FALSE(editeur->boutonNote->isVisible());
    juce::ignoreUnused(ms);
}

TEST_F(EtatsEditeur, AutoEchoueEtApplique)
{
    processeur.autoReglage.echouer(juce::String::fromUTF8("je n'ai rien entendu"));
    editeur->boutonAuto->majEtat();
    const auto echec = photo("auto_echec");
    // The failure message is written in amber in the footer.
    const auto ambre = SOMBRE.ambreTexte;
    EXPECT_GT(compter(echec, {22, 612, 1116, 18},
                      [&](juce::Colour c) { return outils::ecart(c.withAlpha(1.0f), ambre) < 60; }),
              20);

    processeur.autoReglage.phase.store(korvane::autoreglage::applique);
    editeur->boutonAuto->majEtat();
    const auto applique = photo("auto_applique");
    // The whole Auto button in the coral gradient.
    const auto milieu = applique.getPixelAt(1128, 22); // right of the text, inside the body
    EXPECT_GT(milieu.getRed(), 200) << milieu.toDisplayString(true);
    EXPECT_LT(milieu.getGreen(), 190) << milieu.toDisplayString(true);
}
} // namespace
