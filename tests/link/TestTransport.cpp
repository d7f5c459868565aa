// The link's transport: port choice, search, greeting, loss and return, framing from hostile
// peers, bounded writes and shutdown. Real loopback sockets on the test ports (see OutilsLien).

#include "OutilsLien.h"

#include "DelaiProcessor.h"
#include "FilMesures.h"
#include "Membre.h"
#include "Objet.h"
#include "Parametres.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace lien;
using korvane::reseau::Membre;

namespace
{
// Property names of a JSON object, in order.
juce::StringArray cles(const juce::var& v)
{
    juce::StringArray noms;
    if (auto* o = v.getDynamicObject())
        for (const auto& p : o->getProperties())
            noms.add(p.name.toString());
    return noms;
}

long picMemoireKo()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

juce::MemoryBlock texte(const juce::String& t)
{
    return {t.toRawUTF8(), t.getNumBytesAsUTF8()};
}

const juce::StringArray CLES_BONJOUR{"type",    "id",    "plugin",   "role",
                                     "version", "piste", "logiciel", "parametres"};
const juce::StringArray CLES_ENTREE{"id", "nom", "valeur", "brut", "texte", "pas"};
} // namespace

TEST(PortEssai, LeTexteDeLEnvironnementDonneLePremierPort)
{
    struct Cas
    {
        const char* texte;
        int port;
    };
    const Cas cas[] = {
        {nullptr, 47860},  {"", 47860},         {"50000", 50000}, {" 50000\n", 50000},
        {"+50000", 50000}, {"80", 47860},       {"1024", 47860},  {"1025", 1025},
        {"abc", 47860},    {"50000abc", 47860}, {"5e4", 47860},   {"-50000", 47860},
        {"65530", 65530},  {"65531", 47860},    {"70000", 47860}, {"99999999999999999999999", 47860},
    };
    for (const auto& c : cas)
        EXPECT_EQ(korvane::reseau::portDepuisTexte(c.texte), c.port)
            << (c.texte != nullptr ? c.texte : "(absent)");

    // The cached value is the environment's, read once: these tests set it before main.
    EXPECT_EQ(korvane::reseau::premierPort(), portBase());
    EXPECT_EQ(korvane::reseau::premierPort(), portBase());
}

TEST(Recherche, SixPortsSontEssayesEtPasUnDePlus)
{
    // The sixth port from the start is found; the seventh never is.
    for (const int decalage : {5, 6})
    {
        AnalyserServer analyseur;
        ASSERT_TRUE(analyseur.start(portBase() + decalage));
        Membre membre;
        membre.portDepart = portBase();
        membre.startThread();
        const bool relie =
            attendre([&] { return !deType(analyseur, "bonjour").empty(); }, decalage == 5 ? 3000 : 2600);
        EXPECT_EQ(relie, decalage == 5) << "listener at first port + " << decalage;
        if (relie)
        {
            // Without a bound snapshot the greeting carries an empty array.
            const auto parametres = deType(analyseur, "bonjour").front()["parametres"];
            EXPECT_TRUE(parametres.isArray());
            EXPECT_EQ(parametres.size(), 0);
        }
    }
}

TEST(Recherche, TrouveLAnalyseurSurLeQuatriemePortEtLeSalueAvecLInstantane)
{
    DelaiProcessor processeur{DelaiProcessor::Lien::avec};
    patienter(600);
    EXPECT_FALSE(processeur.membre.connecte.load()) << "nothing listens yet";

    AnalyserServer analyseur;
    ASSERT_TRUE(analyseur.start(portBase() + 3));
    const double debut = maintenantMs();
    ASSERT_TRUE(attendre([&] { return !analyseur.received().empty(); }, 5000));
    const double delai = maintenantMs() - debut;
    EXPECT_LT(delai, 3500.0) << "found after " << delai << " ms (search every 2 s)";
    EXPECT_TRUE(processeur.membre.connecte.load());
    std::cout << "[ info ] analyser on the fourth port greeted " << delai << " ms after it opened\n";

    const auto bonjour = analyseur.received().front().message;
    EXPECT_EQ(cles(bonjour), CLES_BONJOUR) << korvane::reseau::texteJson(bonjour);
    EXPECT_EQ(bonjour["type"].toString(), "bonjour");
    const auto id = bonjour["id"].toString();
    EXPECT_EQ(id.length(), 32);
    EXPECT_TRUE(id.containsOnly("0123456789abcdef")) << id;
    EXPECT_EQ(bonjour["plugin"].toString(), "Vastelo");
    EXPECT_EQ(bonjour["role"].toString(), "plugin");
    EXPECT_EQ(bonjour["version"].toString(), JucePlugin_VersionString);
    EXPECT_EQ(bonjour["piste"].toString(), "");
    EXPECT_EQ(bonjour["logiciel"].toString(), "Unknown"); // a test executable is no known host

    const auto parametres = bonjour["parametres"];
    ASSERT_TRUE(parametres.isArray());
    ASSERT_EQ(parametres.size(), 14);
    for (int i = 0; i < 14; ++i)
    {
        EXPECT_EQ(parametres[i]["id"].toString(), IDS[static_cast<size_t>(i)]);
        EXPECT_EQ(cles(parametres[i]), CLES_ENTREE) << i;
        EXPECT_TRUE(parametres[i]["pas"].isInt()) << i;
    }
    const auto feedback = parametres[idx::feedback];
    EXPECT_EQ(feedback["nom"].toString(), "Feedback");
    EXPECT_NEAR(static_cast<double>(feedback["valeur"]), 35.0 / 110.0, 1e-6);
    EXPECT_NEAR(static_cast<double>(feedback["brut"]), 35.0, 1e-4);
    EXPECT_EQ(feedback["texte"].toString(), "35 %");

    // A second instance holds its own connection and greets with its own identifier.
    DelaiProcessor autre{DelaiProcessor::Lien::avec};
    ASSERT_TRUE(attendre([&] { return deType(analyseur, "bonjour").size() == 2; }, 3000));
    EXPECT_NE(deType(analyseur, "bonjour")[1]["id"].toString(), id);
    EXPECT_EQ(analyseur.connectionCount(), 2);
}

TEST(Recherche, PerteDeLAnalyseurPuisRetourAvecUnNouveauSalut)
{
    AnalyserServer analyseur;
    ASSERT_TRUE(analyseur.start(portBase()));
    DelaiProcessor processeur{DelaiProcessor::Lien::avec};
    ASSERT_TRUE(attendre([&] { return !deType(analyseur, "bonjour").empty(); }, 3000));

    analyseur.stop();
    EXPECT_TRUE(attendre([&] { return !processeur.membre.connecte.load(); }, 1500));

    analyseur.clearReceived();
    ASSERT_TRUE(analyseur.start(portBase()));
    ASSERT_TRUE(attendre([&] { return !deType(analyseur, "bonjour").empty(); }, 4500));
    EXPECT_TRUE(processeur.membre.connecte.load());
    // Nothing changed, yet the whole snapshot comes again, and no "parametres" follows it.
    EXPECT_EQ(deType(analyseur, "bonjour").front()["parametres"].size(), 14);
    patienter(600);
    EXPECT_TRUE(deType(analyseur, "parametres").empty());
}

TEST(Trames, UnPairHostileEstCoupeSansAllouerCeQuIlDeclare)
{
    struct Cas
    {
        const char* nom;
        juce::uint32 magie;
        juce::uint32 taille;
        const char* charge;
        bool coupe; // the connection is dropped
    };
    const Cas cas[] = {
        {"2 GB announced, nothing sent", Membre::MAGIE, 0x7FFFFFF0u, "", true},
        {"4 GB announced (negative as an int)", Membre::MAGIE, 0xFFFFFFFFu, "", true},
        {"one byte over the limit", Membre::MAGIE, (1u << 20) + 1u, "", true},
        {"wrong magic number", 0x12345678u, 2, "{}", true},
        {"empty message", Membre::MAGIE, 0, "", false},
    };

    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        PairBrut pair(portBase());
        ASSERT_TRUE(pair.ecoute());
        DelaiProcessor processeur{DelaiProcessor::Lien::avec};
        ASSERT_TRUE(pair.accepter(3000));
        ASSERT_TRUE(pair.lireTrame(3000).has_value()); // the greeting
        pair.fermerEcoute();                           // a dropped instance cannot come straight back
        ASSERT_TRUE(attendre([&] { return processeur.membre.connecte.load(); }, 1000));

        const long avant = picMemoireKo();
        ASSERT_TRUE(pair.ecrireTrame(c.magie, c.taille, texte(c.charge)));
        const bool coupe = attendre([&] { return !processeur.membre.connecte.load(); }, c.coupe ? 2000 : 600);
        EXPECT_EQ(coupe, c.coupe);
        EXPECT_LT(picMemoireKo() - avant, 64 * 1024)
            << "peak memory grew by " << (picMemoireKo() - avant) << " kB";
    }

    // A peer that announces a message and stalls halfway holds nothing up: the instance goes at once.
    PairBrut pair(portBase());
    auto processeur = std::make_unique<DelaiProcessor>(DelaiProcessor::Lien::avec);
    ASSERT_TRUE(pair.accepter(3000));
    ASSERT_TRUE(pair.lireTrame(3000).has_value());
    ASSERT_TRUE(pair.ecrireTrame(Membre::MAGIE, 100, texte("{\"type\":")));
    patienter(200);
    const double debut = maintenantMs();
    processeur.reset();
    EXPECT_LT(maintenantMs() - debut, 1000.0);
}

TEST(Trames, UnPairQuiPartPendantLEnvoiNeTuePasLeProcessus)
{
    // Writing to a socket whose peer has closed raises SIGPIPE on POSIX, whose default action ends
    // the host. Put the default action back for this test only.
    const auto precedent = std::signal(SIGPIPE, SIG_DFL);

    PairBrut pair(portBase());
    DelaiProcessor processeur{DelaiProcessor::Lien::avec};
    ASSERT_TRUE(pair.accepter(3000));
    ASSERT_TRUE(pair.lireTrame(3000).has_value());
    pair.fermerEcoute();
    ASSERT_TRUE(attendre([&] { return processeur.membre.connecte.load(); }, 1000));

    // Large messages from another thread while the peer goes away without reading them.
    const auto gros =
        korvane::reseau::objet({{"type", "piste"}, {"piste", juce::String::repeatedString("x", 256 * 1024)}});
    std::atomic<bool> fini{false};
    std::thread envois(
        [&]
        {
            const double fin = maintenantMs() + 1500.0;
            while (maintenantMs() < fin)
                processeur.membre.envoyer(gros);
            fini = true;
        });
    patienter(100);
    pair.fermerClient();
    EXPECT_TRUE(attendre([&] { return fini.load(); }, 6000));
    envois.join();
    EXPECT_TRUE(attendre([&] { return !processeur.membre.connecte.load(); }, 2000));

    std::signal(SIGPIPE, precedent);
}

TEST(Trames, UnPairQuiNeLitPlusNeBloquePasLesEnvois)
{
    PairBrut pair(portBase());
    DelaiProcessor processeur{DelaiProcessor::Lien::avec};
    ASSERT_TRUE(pair.accepter(3000));
    ASSERT_TRUE(pair.lireTrame(3000).has_value());
    pair.fermerEcoute();
    ASSERT_TRUE(attendre([&] { return processeur.membre.connecte.load(); }, 1000));

    // Far more than the socket buffers hold; the peer never reads.
    const auto gros =
        korvane::reseau::objet({{"type", "piste"}, {"piste", juce::String::repeatedString("x", 1 << 20)}});
    // What a send costs in this build without any peer (writing the 1 MiB text and its block): a
    // sanitizer build takes several times longer than a release build for that alone.
    const double debutPreparation = maintenantMs();
    for (int i = 0; i < 48; ++i)
    {
        const auto texte = korvane::reseau::texteJson(gros);
        const juce::MemoryBlock bloc(texte.toRawUTF8(), texte.getNumBytesAsUTF8());
        ASSERT_GT(bloc.getSize(), 1u << 20);
    }
    const double preparation = maintenantMs() - debutPreparation;

    double plusLong = 0.0;
    const double debut = maintenantMs();
    for (int i = 0; i < 48; ++i)
    {
        const double t = maintenantMs();
        processeur.membre.envoyer(gros);
        plusLong = std::max(plusLong, maintenantMs() - t);
    }
    const double total = maintenantMs() - debut;
    // Bounds with room for a loaded machine or a sanitizer build, beyond the sends' own work: what
    // they catch is a send that waits for the peer (for ever, or a deadline per send), not a few
    // hundred milliseconds.
    EXPECT_LT(plusLong, 5000.0 + preparation / 48.0 * 4.0) << "longest send " << plusLong << " ms";
    EXPECT_LT(total, 15000.0 + 2.0 * preparation)
        << "48 sends took " << total << " ms (" << preparation << " ms of it the messages' own writing)";
    std::cout << "[ info ] longest send to a peer that stopped reading: " << plusLong << " ms\n";
    EXPECT_TRUE(attendre([&] { return !processeur.membre.connecte.load(); }, 2000));
}

TEST(Arret, DetruireLInstancePendantUnEssaiDeConnexionEstRapideEtNeLaisseAucunFil)
{
    // A port whose accept queue is full drops new connection requests, so every attempt there
    // lasts its whole 250 ms: the member thread is inside one most of the time.
    const int trou = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(trou, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(static_cast<uint16_t>(portBase()));
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int un = 1;
    setsockopt(trou, SOL_SOCKET, SO_REUSEADDR, &un, sizeof(un));
    ASSERT_EQ(::bind(trou, reinterpret_cast<sockaddr*>(&adresse), sizeof(adresse)), 0);
    ASSERT_EQ(::listen(trou, 0), 0);
    std::vector<std::unique_ptr<juce::StreamingSocket>> remplissage;
    for (int i = 0; i < 4; ++i)
    {
        remplissage.push_back(std::make_unique<juce::StreamingSocket>());
        remplissage.back()->connect("127.0.0.1", portBase(), 100);
    }
    {
        juce::StreamingSocket sonde;
        const double t = maintenantMs();
        const bool accepte = sonde.connect("127.0.0.1", portBase(), 250);
        std::cout << "[ info ] probe on the full port: " << (accepte ? "accepted" : "refused/timed out")
                  << " after " << (maintenantMs() - t) << " ms\n";
    }

    const juce::StringArray nosFils{"Reseau Korvane", "Delai mesures", "Lien lecture"};
    double plusLong = 0.0;
    for (int tour = 0; tour < 8; ++tour)
    {
        auto processeur = std::make_unique<DelaiProcessor>(DelaiProcessor::Lien::avec);
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + 45 * tour));
        const double t = maintenantMs();
        processeur.reset();
        plusLong = std::max(plusLong, maintenantMs() - t);

        // Detached threads may take a moment to vanish from the task list after joining.
        const bool partis = attendre(
            [&]
            {
                const auto noms = nomsDesFils();
                for (const auto& n : nosFils)
                    if (noms.contains(n)) return false;
                return true;
            },
            1000);
        EXPECT_TRUE(partis) << "round " << tour << ": " << nomsDesFils().joinIntoString(", ");
    }
    EXPECT_LT(plusLong, 3000.0) << "longest destruction " << plusLong << " ms";
    std::cout << "[ info ] longest destruction during a connection attempt: " << plusLong << " ms\n";

    remplissage.clear();
    ::close(trou);
}
