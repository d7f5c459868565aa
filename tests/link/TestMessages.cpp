// The link's messages: parameter publication, remote settings, hostile payloads, the track name
// and the measurement reports, with the stand-in analyser on the other end.

#include "OutilsLien.h"

#include "Brancher.h"
#include "DelaiProcessor.h"
#include "FilMesures.h"
#include "HoteTest.h"
#include "Parametres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace lien;

namespace
{
// A processor linked to the stand-in analyser, greeting already received.
class Relie : public ::testing::Test
{
  protected:
    // The analyser listens before the processor exists, so the first search can find it. The host
    // wrapper comes last, once the greeting has arrived, because it works on the finished
    // processor.
    void SetUp() override
    {
        ASSERT_TRUE(analyseur.start(portBase()));
        processeur = std::make_unique<DelaiProcessor>(DelaiProcessor::Lien::avec);
        ASSERT_TRUE(attendre([&] { return !deType(analyseur, "bonjour").empty(); }, 3000));
        hote = std::make_unique<hote::HoteTest>(*processeur);
    }
    void TearDown() override
    {
        // The wrapper refers to the processor, so it goes first. The analyser stops last, which
        // lets the processor leave while its peer is still there.
        hote.reset();
        processeur.reset();
        analyseur.stop();
    }

    float valeur(const char* id) const { return hote->lire(id); }
    // Values come in the order of IDS, so two of these vectors can be compared position by
    // position.
    std::vector<float> toutes() const
    {
        std::vector<float> v;
        for (const char* id : IDS)
            v.push_back(valeur(id));
        return v;
    }
    void envoyerTexte(const juce::String& t)
    {
        // Exactly one connection must take the message: 0 would mean the link is down, 2 that an
        // old connection lingers.
        ASSERT_EQ(analyseur.sendRawToAll(juce::MemoryBlock(t.toRawUTF8(), t.getNumBytesAsUTF8())), 1);
    }
    // Finds a parameter by its id in a snapshot array. An unknown id gives a void value, which
    // reads as 0 or as empty text in the checks that follow.
    static juce::var entree(const juce::var& instantane, const char* id)
    {
        for (int i = 0; i < instantane.size(); ++i)
            if (instantane[i]["id"].toString() == id) return instantane[i];
        return {};
    }

    AnalyserServer analyseur;
    std::unique_ptr<DelaiProcessor> processeur;
    std::unique_ptr<hote::HoteTest> hote;
};

// Counts the host gestures of one parameter.
struct Gestes : juce::AudioProcessorListener
{
    explicit Gestes(int i) : indice(i) {}
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int i) override
    {
        // The comparison adds 1 for the watched parameter and 0 for the others.
        debuts += i == indice;
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int i) override
    {
        fins += i == indice;
    }
    int indice;
    int debuts = 0;
    int fins = 0;
};
} // namespace

TEST_F(Relie, UnReglageQuiChangeEstPublieUneFoisEtRienSinon)
{
    analyseur.clearReceived();
    // With a check every 250 ms, 600 ms spans at least two of them, so the silence means
    // something.
    patienter(600);
    EXPECT_TRUE(deType(analyseur, "parametres").empty()) << "no change, no message";

    const double debut = maintenantMs();
    hote->regler("mix", 80.0f);
    ASSERT_TRUE(attendre([&] { return !deType(analyseur, "parametres").empty(); }, 1500));
    const double delai = maintenantMs() - debut;
    EXPECT_LT(delai, 700.0) << "published after " << delai << " ms (checked every 250 ms)";
    std::cout << "[ info ] snapshot published " << delai << " ms after the change\n";
    // Leaves time for two more checks, which would reveal the same change being published twice.
    patienter(600);
    auto publies = deType(analyseur, "parametres");
    ASSERT_EQ(publies.size(), 1u);
    const auto mix = entree(publies[0]["parametres"], "mix");
    EXPECT_NEAR(static_cast<double>(mix["brut"]), 80.0, 1e-4);
    EXPECT_EQ(mix["texte"].toString(), "80 %");

    // Back to where it was: the text changed again, so a second message.
    hote->regler("mix", 25.0f);
    ASSERT_TRUE(attendre([&] { return deType(analyseur, "parametres").size() == 2; }, 1500));
    patienter(400);
    publies = deType(analyseur, "parametres");
    ASSERT_EQ(publies.size(), 2u);
    EXPECT_NEAR(static_cast<double>(entree(publies[1]["parametres"], "mix")["brut"]), 25.0, 1e-4);
}

// Each case sends one message and expects either a single complete gesture on one parameter or no
// movement at all.
TEST_F(Relie, RegleUnParametreADistanceCommeUnGesteOuRien)
{
    struct Cas
    {
        const char* message;
        const char* id; // the parameter that moves, or nullptr: nothing may move
        float attendu;
    };
    // "valeur" is a 0 to 1 position and "brut" is in the parameter's own unit, so 0.5 gives 50 on
    // the mix. Values beyond the range end at its nearest limit: "valeur" 7 gives 100 and "brut"
    // -5 gives 0.
    const Cas cas[] = {
        {R"({"type":"regler","parametre":"mix","brut":80})", "mix", 80.0f},
        {R"({"type":"regler","parametre":"mix","valeur":0.5})", "mix", 50.0f},
        {R"({"type":"regler","parametre":"mix","valeur":0.1,"brut":80})", "mix", 80.0f}, // "brut" wins
        {R"({"type":"regler","parametre":"mode","brut":0})", "mode", 0.0f},
        {R"({"type":"regler","parametre":"mix","brut":1000})", "mix", 100.0f},
        {R"({"type":"regler","parametre":"mix","brut":-5})", "mix", 0.0f},
        {R"({"type":"regler","parametre":"mix","valeur":7})", "mix", 100.0f},
        {R"({"type":"regler","parametre":"mix","valeur":-1})", "mix", 0.0f},
        {R"({"type":"regler","parametre":"mix","brut":1e999})", "mix", 100.0f}, // parses as infinity
        {R"({"type":"regler","parametre":"mix","brut":-1e999})", "mix", 0.0f},
        {R"({"type":"regler","parametre":"mix"})", "mix", 0.0f}, // no value: "valeur" counts as 0
        {R"({"type":"regler","parametre":"mix","brut":"80"})", nullptr, 0.0f},
        {R"({"type":"regler","parametre":"mix","brut":[80]})", nullptr, 0.0f},
        {R"({"type":"regler","parametre":"mix","valeur":{"x":1}})", nullptr, 0.0f},
        {R"({"type":"regler","parametre":"volume","brut":80})", nullptr, 0.0f},
        {R"({"type":"regler","brut":80})", nullptr, 0.0f},
        {R"({"type":"regler","parametre":12,"brut":80})", nullptr, 0.0f},
        {R"({"type":"bienvenue","parametre":"mix","brut":80})", nullptr, 0.0f},
        {R"({"type":"autre","parametre":"mix","brut":80})", nullptr, 0.0f},
    };

    const int indiceMix = idx::mix;
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.message);
        // Every case starts from mix 30 and mode 2. No expected value equals its starting point,
        // so a message that did nothing can't pass for one that worked.
        hote->regler("mix", 30.0f);
        hote->regler("mode", 2.0f);
        const auto avant = toutes();
        Gestes gestes(c.id != nullptr && juce::String(c.id) == "mode" ? idx::mode : indiceMix);
        processeur->addListener(&gestes);

        envoyerTexte(c.message);
        if (c.id != nullptr)
        {
            // The message arrives through a socket, so the value is polled for up to a second
            // rather than read straight after sending.
            const bool bouge = attendre([&] { return std::abs(valeur(c.id) - c.attendu) < 1e-3f; }, 1000);
            EXPECT_TRUE(bouge) << c.id << " = " << valeur(c.id) << ", expected " << c.attendu;
            EXPECT_EQ(gestes.debuts, 1);
            EXPECT_EQ(gestes.fins, 1);
        }
        else
        {
            // Nothing signals a refusal, so the test gives the message 150 ms to act, then
            // compares all the values with those from before.
            patienter(150);
            EXPECT_EQ(toutes(), avant);
            EXPECT_EQ(gestes.debuts, 0);
        }
        // The listener is local to this turn of the loop and must be detached before it is
        // destroyed.
        processeur->removeListener(&gestes);
    }

    // The next snapshot shows a remote change like any other.
    analyseur.clearReceived();
    envoyerTexte(R"({"type":"regler","parametre":"mode","brut":0})");
    ASSERT_TRUE(attendre([&] { return !deType(analyseur, "parametres").empty(); }, 1500));
    EXPECT_EQ(entree(deType(analyseur, "parametres").back()["parametres"], "mode")["texte"].toString(),
              "Mono");
}

// Sends two kinds of bad payload: malformed ones within the size limit, which must leave the link
// up, and one over the limit, which must cut it. Neither may move the mix from 30.
TEST_F(Relie, LesChargesMalFormeesSontIgnoreesEtLesTropGrossesCoupentLeLien)
{
    hote->regler("mix", 30.0f);
    // As 37 is odd, each run of 256 steps yields every byte value once, zero included; 4096 bytes
    // hold 16 such runs.
    juce::MemoryBlock binaire;
    for (int i = 0; i < 4096; ++i)
        binaire.append(std::array<juce::uint8, 1>{static_cast<juce::uint8>((i * 37) & 0xFF)}.data(), 1);

    std::vector<juce::MemoryBlock> charges;
    for (const char* t :
         {R"({"type":"regler","parametre":"mix","brut":)", "regler mix 80", "[1,2,3]", "42", "\"regler\"",
          "null", R"({"type":5,"parametre":"mix","brut":80})", "\xff\xfe{\"type\":\"regler\"}"})
        charges.emplace_back(t, std::strlen(t));
    charges.push_back(binaire);
    // Nesting deep enough to exhaust a recursive parser's stack, were it parsed.
    const auto profond =
        juce::String::repeatedString("[", 200000) + juce::String::repeatedString("]", 200000);
    // The brackets take 400,000 bytes and the unclosed objects below 500,000. Both stay under 1
    // MiB, so they are not turned away for their size alone.
    charges.emplace_back(profond.toRawUTF8(), profond.getNumBytesAsUTF8());
    const auto objets = juce::String::repeatedString("{\"a\":", 100000);
    charges.emplace_back(objets.toRawUTF8(), objets.getNumBytesAsUTF8());

    for (const auto& c : charges)
        ASSERT_EQ(analyseur.sendRawToAll(c), 1);
    // Time for the link to drop, if one of these payloads were to cause it.
    patienter(400);
    EXPECT_TRUE(processeur->membre.connecte.load()) << "malformed messages are ignored, the link stays";
    EXPECT_FLOAT_EQ(valeur("mix"), 30.0f);

    // Over the size limit (1 MiB): the instance drops the connection, then comes back.
    const auto enorme = R"({"type":"regler","parametre":"mix","brut":80,"x":")" +
                        juce::String::repeatedString("x", 2 << 20) + "\"}";
    // Clearing first means that any greeting seen below belongs to a new connection. The filler
    // alone is 2 << 20 = 2,097,152 characters, twice the limit.
    analyseur.clearReceived();
    // (The instance hangs up after the header, so the analyser's own write may fail halfway.)
    analyseur.sendRawToAll(juce::MemoryBlock(enorme.toRawUTF8(), enorme.getNumBytesAsUTF8()));
    // The drop shows as a new greeting: the instance searches again at once and finds us.
    ASSERT_TRUE(attendre([&] { return !deType(analyseur, "bonjour").empty(); }, 4500));
    // The oversized message asked for 80, so a mix still at 30 shows that it was not applied.
    EXPECT_FLOAT_EQ(valeur("mix"), 30.0f);

    // The new connection must accept settings just as the first one did.
    envoyerTexte(R"({"type":"regler","parametre":"mix","brut":80})");
    EXPECT_TRUE(attendre([&] { return std::abs(valeur("mix") - 80.0f) < 1e-3f; }, 1000));
}

TEST_F(Relie, LeNomDePisteEstEnvoyeQuandIlChange)
{
    analyseur.clearReceived();
    hote->nommerPiste("Vox");
    hote->nommerPiste("Lead Vox");
    hote->nommerPiste("Lead Vox");
    hote->nommerPiste(""); // the host knows no name: nothing
    patienter(400);
    const auto pistes = deType(analyseur, "piste");
    // Four calls give two messages: the repeated "Lead Vox" and the empty name send nothing.
    ASSERT_EQ(pistes.size(), 2u);
    EXPECT_EQ(pistes[0]["piste"].toString(), "Vox");
    EXPECT_EQ(pistes[1]["piste"].toString(), "Lead Vox");

    // A name given while the link is down reaches the analyser in the next greeting.
    analyseur.stop();
    // The name must change only once the processor knows the link is down, or it could still go
    // out on the old connection.
    ASSERT_TRUE(attendre([&] { return !processeur->membre.connecte.load(); }, 1500));
    hote->nommerPiste("Chant");
    // Drops the two earlier "piste" messages, which would otherwise fail the final check that the
    // name travelled in the greeting alone.
    analyseur.clearReceived();
    ASSERT_TRUE(analyseur.start(portBase()));
    ASSERT_TRUE(attendre([&] { return !deType(analyseur, "bonjour").empty(); }, 4500));
    EXPECT_EQ(deType(analyseur, "bonjour").front()["piste"].toString(), "Chant");
    EXPECT_TRUE(deType(analyseur, "piste").empty());
}

TEST(Mesures, NiveauxEnDecibels)
{
    using F = DelaiProcessor::FilMesures;
    struct Cas
    {
        float pic;
        float db;
    };
    // The level is 20 log10 of the peak, so 0.5 gives -6.0206. Zero, negative and NaN peaks have
    // no usable logarithm and take the floor of -150; infinity is held to the largest float, which
    // keeps the result finite.
    const Cas cas[] = {{1.0f, 0.0f},
                       {0.5f, -6.0206f},
                       {0.0f, -150.0f},
                       {-1.0f, -150.0f},
                       {1e-9f, -150.0f}, // -180 dB is raised to the floor
                       {std::nanf(""), -150.0f},
                       {std::numeric_limits<float>::infinity(), 770.637f}}; // 20 log10(FLT_MAX)
    for (const auto& c : cas)
        EXPECT_NEAR(F::enDecibels(c.pic), c.db, 1e-3f) << c.pic;
}

TEST_F(Relie, LesMesuresPartentToutesLesTroisDixiemesTantQueLeSonEstRecent)
{
    hote->disposer(2);
    // 480 samples at 48 kHz last 10 ms, the same as the pause between blocks in the playing loop
    // below.
    hote->preparer(48000.0, 480);
    hote->tete.tempo = 98.0;

    // +-1 square wave: the input peak is exactly 1 (0 dBFS).
    juce::AudioBuffer<float> son(2, 480);
    // The sign flips every 24 samples, so a period is 48 samples, a 1 kHz tone with the same
    // signal on both channels.
    for (int i = 0; i < 480; ++i)
        for (int c = 0; c < 2; ++c)
            son.setSample(c, i, (i / 24) % 2 == 0 ? 1.0f : -1.0f);
    const auto calme = hote::silence(2, 480);

    std::vector<std::pair<double, juce::var>> mesures; // arrival time, message
    analyseur.onMessage = [&](const AnalyserServer::Recu& r)
    {
        if (r.message["type"].toString() == "mesures") mesures.emplace_back(maintenantMs(), r.message);
    };
    // Plays 10 ms blocks in step with the clock, letting the message loop run in between.
    auto jouer = [&](const juce::AudioBuffer<float>& bloc, int ms)
    {
        const double fin = maintenantMs() + ms;
        while (maintenantMs() < fin)
        {
            // A fresh copy for each block keeps the source samples intact for the next turn.
            auto b = bloc;
            hote->traiter(b, {480});
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
    };

    jouer(son, 1500);
    const double finSon = maintenantMs();
    const auto enJeu = mesures;
    // 1500 ms at one report every 300 ms makes about five; 3 to 6 leaves room for the start and
    // for a busy machine.
    ASSERT_GE(enJeu.size(), 3u);
    EXPECT_LE(enJeu.size(), 6u);
    for (size_t i = 0; i < enJeu.size(); ++i)
    {
        const auto& m = enJeu[i].second;
        // Rebuilding the message from the expected keys and comparing the texts catches a missing
        // key, an extra one or a changed order.
        EXPECT_EQ(korvane::reseau::texteJson(m),
                  korvane::reseau::texteJson(korvane::reseau::objet({{"type", "mesures"},
                                                                     {"entree", m["entree"]},
                                                                     {"echos", m["echos"]},
                                                                     {"ducking", m["ducking"]},
                                                                     {"temps", m["temps"]},
                                                                     {"tempo", m["tempo"]}})));
        EXPECT_NEAR(static_cast<double>(m["entree"]), 0.0, 1e-6);
        EXPECT_NEAR(static_cast<double>(m["tempo"]), 98.0, 1e-9);
        EXPECT_GE(static_cast<double>(m["echos"]), -150.0);
        EXPECT_GE(static_cast<double>(m["ducking"]), 0.0);
        if (i > 0)
        {
            // Gaps are measured between arrivals, so they include transport and message loop
            // delays, hence the wide tolerance of 120 ms.
            const double ecart = enJeu[i].first - enJeu[i - 1].first;
            EXPECT_NEAR(ecart, 300.0, 120.0) << "report " << i;
        }
    }
    EXPECT_NEAR(static_cast<double>(enJeu.back().second["temps"]), processeur->moteur.tempsEffectifMs.load(),
                1e-6);

    // Silence keeps being processed: reports go on for under a second, at -150 dBFS input.
    mesures.clear();
    // Plays silence well past the one-second limit, so reports that failed to stop would show up
    // as late arrivals.
    jouer(calme, 1800);
    ASSERT_FALSE(mesures.empty());
    EXPECT_EQ(static_cast<double>(mesures.back().second["entree"]), -150.0);
    EXPECT_LT(mesures.back().first - finSon, 1000.0 + 150.0) << "last report after the sound stopped";

    // Sound again, then the transport stops: no more audio, no more reports.
    jouer(son, 700);
    // Forgets the reports received during playback; those that remain in the list arrived after
    // the last block.
    mesures.clear();
    const double arret = maintenantMs();
    patienter(1200);
    // One report already due may still arrive within a 300 ms period, plus 150 ms of margin. An
    // empty list passes too.
    for (const auto& m : mesures)
        EXPECT_LT(m.first - arret, 300.0 + 150.0) << "report after playback stopped";
}

// Builds the snapshot directly from a processor, with no analyser involved, and checks the text
// shown for each value.
TEST(Instantane, LeTexteDitLaValeurEtSonUniteSaufQuandLaCoupureEstOff)
{
    DelaiProcessor p;
    hote::HoteTest h(p);
    struct Cas
    {
        const char* id;
        float brut;
        const char* texte;
    };
    // The high cut reads "Off" at 20000 but still "19999 Hz" one step below, so the word must not
    // appear early. Choices such as the mode show their name without a unit.
    const Cas cas[] = {
        {"feedback", 35.0f, "35 %"},
        {"coupeHaut", 8000.0f, "8000 Hz"},
        {"coupeHaut", 19999.0f, "19999 Hz"},
        {"coupeHaut", 20000.0f, "Off"},
        {"coupeBas", 150.0f, "150 Hz"},
        {"mode", 2.0f, "Ping-Pong"},
        {"note", 3.0f, "1/4"},
    };
    for (const auto& c : cas)
    {
        h.regler(c.id, c.brut);
        const auto instantane = korvane::reseau::instantaneParametres(p);
        // A value no parameter shows, so an id absent from the snapshot fails with a clear
        // message.
        juce::String texte = "(absent)";
        for (int i = 0; i < instantane.size(); ++i)
            if (instantane[i]["id"].toString() == c.id) texte = instantane[i]["texte"].toString();
        EXPECT_EQ(texte, c.texte) << c.id << " at " << c.brut;
    }
}
