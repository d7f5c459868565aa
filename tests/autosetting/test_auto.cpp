#include "Auto.h"
#include "Calcul.h"
#include "CompteAllocations.h"
#include "Parametres.h"
#include "Signaux.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

using korvane::autoreglage::Auto;
using korvane::autoreglage::Resultat;
namespace ar = korvane::autoreglage;

namespace
{
constexpr double FS = 48000.0;
const char* const RIEN_ENTENDU =
    "Auto : je n'ai rien entendu : lance la lecture d'un passage où ta piste joue, puis clique sur Auto.";

// A processor that holds the plug-in's parameters and a controller, wired the way the plug-in
// wires it: prepareToPlay prepares the capture, every block goes to `ecouter`.
class ProcesseurEssai : public juce::AudioProcessor
{
  public:
    ProcesseurEssai()
        : juce::AudioProcessor(BusesProperties()
                                   .withInput("Entree", juce::AudioChannelSet::stereo())
                                   .withOutput("Sortie", juce::AudioChannelSet::stereo())),
          etat(*this, nullptr, "VASTELO", reglages())
    {
    }

    const juce::String getName() const override { return "Essai"; }
    void prepareToPlay(double sampleRate, int) override { autoReglage.preparer(sampleRate, 2); }
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& bloc, juce::MidiBuffer&) override
    {
        autoReglage.ecouter(bloc);
    }
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    juce::AudioProcessorValueTreeState etat;
    Auto autoReglage;
};

// Every gesture and value change of the parameters, in order: (index, 'b' | 'v' | 'e').
struct Gestes : juce::AudioProcessorParameter::Listener
{
    std::vector<std::pair<int, char>> evenements;
    void parameterValueChanged(int i, float) override { evenements.emplace_back(i, 'v'); }
    void parameterGestureChanged(int i, bool debut) override
    {
        evenements.emplace_back(i, debut ? 'b' : 'e');
    }
};

std::string texte(const juce::String& s)
{
    return s.toStdString();
}

class AutoTest : public ::testing::Test
{
  protected:
    AutoTest()
    {
        a.horloge = [this] { return maintenant; };
    }

    // The Auto button: point the controller at the parameters, then the transition of the phase.
    void cliquer()
    {
        a.etatCible = &proc.etat;
        switch (a.phase.load())
        {
        case ar::repos:
        case ar::echec:
            a.lancer();
            break;
        case ar::ecoute:
            a.arreter();
            break;
        case ar::applique:
            a.revenir();
            break;
        default:
            break;
        }
    }

    // The host plays `signal` through the processor in blocks.
    void jouer(juce::AudioBuffer<float>& signal, int taille = 512)
    {
        juce::MidiBuffer midi;
        for (int debut = 0; debut < signal.getNumSamples(); debut += taille)
        {
            const int n = std::min(taille, signal.getNumSamples() - debut);
            juce::AudioBuffer<float> bloc(signal.getArrayOfWritePointers(), signal.getNumChannels(), debut,
                                          n);
            proc.processBlock(bloc, midi);
        }
    }

    // Runs the message loop until `condition` holds (false after `maxMs` of real time).
    static bool attendreQue(const std::function<bool()>& condition, int maxMs = 60000)
    {
        const auto debut = juce::Time::getMillisecondCounter();
        while (!condition())
        {
            if (juce::Time::getMillisecondCounter() - debut > static_cast<juce::uint32>(maxMs)) return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        return true;
    }

    // Lets a few timer ticks go by.
    static void laisserTourner(int ms = 350)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
    }

    juce::String message()
    {
        const std::lock_guard<std::mutex> garde(a.verrou);
        return a.message;
    }

    float valeur(const juce::String& id) const
    {
        auto* p = proc.etat.getParameter(id);
        return p->convertFrom0to1(p->getValue());
    }

    void regler(const juce::String& id, float v)
    {
        auto* p = proc.etat.getParameter(id);
        p->beginChangeGesture();
        p->setValueNotifyingHost(p->convertTo0to1(v));
        p->endChangeGesture();
    }

    std::map<std::string, float> toutesLesValeurs() const
    {
        std::map<std::string, float> m;
        for (const char* id : IDS)
            m[id] = valeur(id);
        return m;
    }

    // A calculation that returns `r` and keeps what it was given.
    void installer(Resultat r)
    {
        a.fonctionCalcul = [this, r](const juce::AudioBuffer<float>& son, double fs)
        {
            recu.makeCopyOf(son);
            frequenceRecue = fs;
            ++appels;
            return r;
        };
    }

    ProcesseurEssai proc;
    Auto& a = proc.autoReglage;
    double maintenant = 1000.0;
    juce::AudioBuffer<float> recu;
    double frequenceRecue = 0.0;
    std::atomic<int> appels{0};
};

Resultat resultatSimple()
{
    Resultat r;
    r.reglages = {{"mix", 33.0f}};
    r.resume = "ok";
    return r;
}
} // namespace

TEST_F(AutoTest, ClickBeforeThePluginIsReady)
{
    installer(resultatSimple());
    cliquer(); // never prepared: no capture
    EXPECT_EQ(a.phase.load(), ar::echec);
    EXPECT_EQ(texte(message()), "Auto : le plugin n'est pas encore prêt : relance la lecture.");
    EXPECT_FALSE(a.isTimerRunning());

    // Prepared, but no calculation installed yet.
    a.fonctionCalcul = nullptr;
    proc.prepareToPlay(FS, 512);
    cliquer();
    EXPECT_EQ(a.phase.load(), ar::echec);
    EXPECT_EQ(texte(message()), "Auto : le plugin n'est pas encore prêt : relance la lecture.");
}

TEST_F(AutoTest, NotEnoughSoundWithin25Seconds)
{
    // Nothing playing, or 1.9 s of sound: after 25 s the pass fails and nothing was computed.
    for (const double secondes : {0.0, 1.9})
    {
        SCOPED_TRACE(secondes);
        installer(resultatSimple());
        proc.prepareToPlay(FS, 512);
        cliquer();
        ASSERT_EQ(a.phase.load(), ar::ecoute);
        EXPECT_TRUE(message().isEmpty());
        auto son = signaux::salve(2, FS, secondes, 1000.0, 0.5f, 0.0, secondes);
        jouer(son);

        maintenant += 24900.0;
        laisserTourner();
        EXPECT_EQ(a.phase.load(), ar::ecoute);
        EXPECT_TRUE(a.enEcoute.load());

        maintenant += 100.0;
        ASSERT_TRUE(attendreQue([&] { return a.phase.load() == ar::echec; }));
        EXPECT_EQ(texte(message()), RIEN_ENTENDU);
        EXPECT_FALSE(a.enEcoute.load());
        EXPECT_FALSE(a.isTimerRunning());
        EXPECT_EQ(appels.load(), 0);
    }
}

TEST_F(AutoTest, ThreeSecondsOfSoundAreEnoughAfter25Seconds)
{
    installer(resultatSimple());
    proc.prepareToPlay(FS, 512);
    cliquer();

    // A quiet intro (peaks under 0.001) and a block marked clear are not recorded.
    auto intro = signaux::salve(2, FS, 1.0, 1000.0, 0.00099f, 0.0, 1.0);
    jouer(intro);
    juce::AudioBuffer<float> vide(2, 512);
    vide.clear();
    a.ecouter(vide);
    EXPECT_EQ(a.ecrits.load(), 0);

    // Three seconds of a mono track (both capture channels get it), then silence.
    auto son = signaux::salve(1, FS, 3.0, 440.0, 0.5f, 0.0, 3.0);
    jouer(son, 480);
    EXPECT_EQ(a.ecrits.load(), 144000);
    auto silence = signaux::salve(2, FS, 2.0, 440.0, 0.0f, 0.0, 2.0);
    jouer(silence);
    EXPECT_EQ(a.ecrits.load(), 144000);

    laisserTourner();
    EXPECT_EQ(a.phase.load(), ar::ecoute);
    maintenant += 25000.0;
    ASSERT_TRUE(attendreQue([&] { return a.phase.load() == ar::applique; }));
    EXPECT_EQ(appels.load(), 1);
    ASSERT_EQ(recu.getNumChannels(), 2);
    ASSERT_EQ(recu.getNumSamples(), 144000);
    EXPECT_EQ(frequenceRecue, FS);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 144000; i += 997)
            ASSERT_EQ(recu.getSample(c, i), son.getSample(0, i)) << c << ", " << i;
    EXPECT_EQ(texte(message()), "ok");
    EXPECT_FLOAT_EQ(valeur("mix"), 33.0f);
}

TEST_F(AutoTest, VoicePassAppliesTheProposalAndASecondClickRestores)
{
    a.fonctionCalcul = [](const juce::AudioBuffer<float>& son, double fs)
    { return delai::autodelai::calculer(son, fs, {}, 98.0); };
    proc.prepareToPlay(FS, 512);

    // The user's settings before the pass.
    regler("mix", 60.0f);
    regler("feedback", 70.0f);
    regler("note", 1.0f);
    regler("mode", 0.0f);
    regler("temps", 800.0f);
    regler("sortie", -3.0f);
    regler("coupeHaut", 12000.0f);
    const auto avantAuto = toutesLesValeurs();

    Gestes gestes;
    for (auto* p : proc.getParameters())
        p->addListener(&gestes);

    cliquer();
    ASSERT_EQ(a.phase.load(), ar::ecoute);
    // Six seconds of singing over a quiet room tone (−54 dBFS, so no block is skipped).
    auto voix = signaux::voix(2, FS, 6.0, 3.5, 0.3f, 0.002f);
    jouer(voix);
    ASSERT_EQ(a.ecrits.load(), a.enregistrement.getNumSamples());
    EXPECT_FALSE(a.enEcoute.load());

    ASSERT_TRUE(attendreQue([&] { return a.phase.load() == ar::applique; }));
    EXPECT_FALSE(a.isTimerRunning());

    // The parameters hold exactly the proposal, and the footer says the summary.
    const auto attendu = delai::autodelai::calculer(a.copie, FS, {}, 98.0);
    ASSERT_EQ(attendu.reglages.size(), 13u);
    std::cout << "    summary: " << texte(message()) << "\n";
    EXPECT_TRUE(message().startsWith("Voix (")) << texte(message());
    EXPECT_EQ(texte(message()), texte(attendu.resume));
    for (const auto& [id, v] : attendu.reglages)
        EXPECT_NEAR(valeur(id), v, 1e-3) << id;

    // One gesture per setting: begin, value, end, in the proposal's order.
    std::vector<std::pair<int, char>> gestesAttendus;
    for (const auto& [id, v] : attendu.reglages)
    {
        const int index = proc.etat.getParameter(id)->getParameterIndex();
        for (const char g : {'b', 'v', 'e'})
            gestesAttendus.emplace_back(index, g);
    }
    EXPECT_EQ(gestes.evenements, gestesAttendus);

    // The user touches a parameter the Auto set (overwritten by the restore) and one it did not.
    regler("mix", 77.0f);
    regler("temps", 1200.0f);
    cliquer();
    EXPECT_EQ(a.phase.load(), ar::repos);
    EXPECT_EQ(texte(message()), "Réglages d'avant l'Auto remis.");
    EXPECT_TRUE(a.avant.empty());
    for (const auto& [id, v] : avantAuto)
    {
        if (id == "temps")
            EXPECT_NEAR(valeur(id), 1200.0f, 1e-3);
        else
            EXPECT_NEAR(valeur(id), v, 1e-3) << id;
    }

    // A further click starts a new pass with a clear message.
    cliquer();
    EXPECT_EQ(a.phase.load(), ar::ecoute);
    EXPECT_TRUE(message().isEmpty());
    cliquer();

    for (auto* p : proc.getParameters())
        p->removeListener(&gestes);
}

TEST_F(AutoTest, ClicksDuringAPass)
{
    // A calculation held until released.
    std::atomic<bool> libre{false};
    a.fonctionCalcul = [&libre](const juce::AudioBuffer<float>&, double)
    {
        while (!libre.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return resultatSimple();
    };
    proc.prepareToPlay(FS, 512);

    // While listening, a click stops: nothing more is recorded.
    cliquer();
    auto son = signaux::salve(2, FS, 1.0, 1000.0, 0.5f, 0.0, 1.0);
    jouer(son);
    cliquer();
    EXPECT_EQ(a.phase.load(), ar::repos);
    EXPECT_EQ(texte(message()), "Auto arrêté.");
    EXPECT_FALSE(a.isTimerRunning());
    const int ecrits = a.ecrits.load();
    jouer(son);
    EXPECT_EQ(a.ecrits.load(), ecrits);

    // While computing, a click does nothing.
    cliquer();
    auto long6s = signaux::salve(2, FS, 6.0, 1000.0, 0.5f, 0.0, 6.0);
    jouer(long6s);
    ASSERT_TRUE(attendreQue([&] { return a.phase.load() == ar::calcul; }));
    cliquer();
    laisserTourner(250);
    EXPECT_EQ(a.phase.load(), ar::calcul);
    EXPECT_TRUE(message().isEmpty());
    libre = true;
    ASSERT_TRUE(attendreQue([&] { return a.phase.load() == ar::applique; }));
    EXPECT_EQ(texte(message()), "ok");
}

TEST_F(AutoTest, SampleRateChangeWhileListeningEndsThePassAtOnce)
{
    installer(resultatSimple());
    proc.prepareToPlay(FS, 512);
    cliquer();
    auto son = signaux::salve(2, FS, 1.0, 1000.0, 0.5f, 0.0, 1.0);
    jouer(son);
    EXPECT_EQ(a.ecrits.load(), 48000);

    // The same rate again (within 0.5 Hz, same capacity) changes nothing.
    proc.prepareToPlay(FS - 0.1, 256);
    EXPECT_EQ(a.ecrits.load(), 48000);
    EXPECT_TRUE(a.enEcoute.load());

    // A new rate empties the capture: the pass ends there and then, saying why, rather than 25 s
    // later blaming the user for playing nothing.
    proc.prepareToPlay(44100.0, 512);
    EXPECT_EQ(a.ecrits.load(), 0);
    EXPECT_FALSE(a.enEcoute.load());
    EXPECT_EQ(a.phase.load(), ar::echec);
    EXPECT_EQ(texte(message()),
              "Auto : la fréquence d'échantillonnage a changé : clique à nouveau sur Auto.");
    EXPECT_EQ(a.enregistrement.getNumSamples(), 264600);

    auto plus = signaux::salve(2, 44100.0, 3.0, 1000.0, 0.5f, 0.0, 3.0);
    jouer(plus);
    EXPECT_EQ(a.ecrits.load(), 0);
    maintenant += 25000.0;
    laisserTourner();
    EXPECT_EQ(a.phase.load(), ar::echec);
    EXPECT_FALSE(a.isTimerRunning());
    EXPECT_EQ(appels.load(), 0);

    // Clicking again listens at the new rate. A re-preparation outside a pass changes nothing.
    cliquer();
    EXPECT_EQ(a.phase.load(), ar::ecoute);
    EXPECT_TRUE(message().isEmpty());
    a.arreter();
    proc.prepareToPlay(FS, 512);
    EXPECT_EQ(a.phase.load(), ar::repos);
    EXPECT_EQ(texte(message()), "Auto arrêté.");
}

TEST_F(AutoTest, UnknownIdsAreSkippedAndValuesLimitedToTheirRange)
{
    Resultat r;
    r.reglages = {{"inconnu", 5.0f}, {"mix", 150.0f}, {"feedback", -20.0f},      {"coupeHaut", 500.0f},
                  {"sortie", 30.0f}, {"note", 9.0f},  {"largeur", std::nanf("")}};
    r.resume = "ok";
    installer(r);
    proc.prepareToPlay(FS, 512);
    regler("largeur", 40.0f);
    const auto avantAuto = toutesLesValeurs();

    cliquer();
    auto son = signaux::salve(2, FS, 6.0, 1000.0, 0.5f, 0.0, 6.0);
    jouer(son);
    ASSERT_TRUE(attendreQue([&] { return a.phase.load() == ar::applique; }));
    EXPECT_EQ(valeur("mix"), 100.0f);
    EXPECT_EQ(valeur("feedback"), 0.0f);
    EXPECT_NEAR(valeur("coupeHaut"), 1000.0f, 1e-3);
    EXPECT_NEAR(valeur("sortie"), 12.0f, 1e-4);
    EXPECT_EQ(valeur("note"), 5.0f);
    EXPECT_EQ(valeur("largeur"), 40.0f); // not a number: left alone
    // The unknown ID is not saved for the restore either.
    EXPECT_EQ(a.avant.size(), 6u);

    cliquer();
    for (const auto& [id, v] : avantAuto)
        EXPECT_NEAR(valeur(id), v, 1e-3) << id;
}

TEST_F(AutoTest, CalculationFailures)
{
    struct Cas
    {
        const char* nom;
        std::function<Resultat()> calcul;
        const char* message;
    };
    const Cas cas[] = {
        {"throws an exception", []() -> Resultat { throw std::runtime_error("boom"); },
         "Auto : le calcul a échoué."},
        {"runs out of memory", []() -> Resultat { throw std::bad_alloc(); }, "Auto : le calcul a échoué."},
        {"throws anything", []() -> Resultat { throw 42; }, "Auto : le calcul a échoué."},
        {"refuses the recording",
         []
         {
             Resultat r;
             r.erreur = juce::String::fromUTF8("le son est trop faible pour l'écouter");
             return r;
         },
         "Auto : le son est trop faible pour l'écouter."},
    };
    proc.prepareToPlay(FS, 512);
    auto son = signaux::salve(2, FS, 6.0, 1000.0, 0.5f, 0.0, 6.0);
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        a.fonctionCalcul = [&c](const juce::AudioBuffer<float>&, double) { return c.calcul(); };
        const float mix = valeur("mix");
        cliquer();
        ASSERT_EQ(a.phase.load(), ar::ecoute);
        jouer(son);
        ASSERT_TRUE(attendreQue([&] { return a.phase.load() == ar::echec; }));
        EXPECT_EQ(texte(message()), c.message);
        EXPECT_EQ(valeur("mix"), mix);
        EXPECT_FALSE(a.isTimerRunning());
    }
}
