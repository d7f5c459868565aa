// Soak of the link: an analyser that keeps going away and coming back, hostile peers followed by a
// good analyser, and instances created and destroyed in a loop while connected. Nothing may crash,
// no destructor may take longer than the member's 3 s bound, and no thread or socket may be left
// behind. Real loopback sockets on the test ports (see OutilsLien).

#include "OutilsLien.h"

#include "DelaiProcessor.h"
#include "Membre.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <memory>
#include <random>
#include <string>

using namespace lien;
using korvane::reseau::Membre;

namespace
{
// One open socket of this process, with its TCP ports when it is a TCP socket (Linux /proc).
struct Socket
{
    int portLocal = 0; // 0: not a TCP socket
    int portDistant = 0;
    std::string etat; // kernel state in hex: 01 established, 08 close-wait, ...
};

std::vector<Socket> socketsOuverts()
{
    std::map<std::string, Socket> parInode;
    std::error_code erreur;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", erreur))
    {
        std::error_code e2;
        const auto cible = std::filesystem::read_symlink(e.path(), e2).string();
        if (cible.rfind("socket:[", 0) == 0) parInode[cible.substr(8, cible.size() - 9)] = {};
    }
    for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"})
    {
        std::ifstream f(table);
        std::string ligne;
        std::getline(f, ligne); // header
        while (std::getline(f, ligne))
        {
            std::istringstream champs(ligne);
            std::string sl, local, distant, etat, ignore, inode;
            champs >> sl >> local >> distant >> etat;
            for (int i = 0; i < 5; ++i)
                champs >> ignore;
            champs >> inode;
            auto it = parInode.find(inode);
            if (it == parInode.end()) continue;
            auto port = [](const std::string& a)
            { return std::stoi(a.substr(a.find(':') + 1), nullptr, 16); };
            it->second = {port(local), port(distant), etat};
        }
    }
    std::vector<Socket> resultat;
    for (const auto& [inode, s] : parInode)
        resultat.push_back(s);
    return resultat;
}

// The analyser's side of a connection: a socket on one of the test ports, where the test's
// analysers and peers listen. The framework's listener leaves one of those behind at every stop
// (closing a listener wakes its accept() with a connection to itself, whose accepted socket it
// then drops without closing), so they are counted apart from the plug-in's own sockets.
bool coteAnalyseur(const Socket& s)
{
    return s.portLocal >= portBase() && s.portLocal < portBase() + korvane::reseau::NOMBRE_PORTS;
}

// This process's threads, and its open sockets apart from the analyser's side.
struct Ressources
{
    int fils = 0;
    int sockets = 0;
};

Ressources compter()
{
    Ressources r;
    std::error_code erreur;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task", erreur))
        ++r.fils;
    for (const auto& s : socketsOuverts())
        r.sockets += coteAnalyseur(s) ? 0 : 1;
    return r;
}

std::string decrireSockets()
{
    std::string texte;
    for (const auto& s : socketsOuverts())
        if (!coteAnalyseur(s))
            texte += std::to_string(s.portLocal) + "->" + std::to_string(s.portDistant) + " (state " +
                     s.etat + "); ";
    return texte;
}

std::string texteRessources(const Ressources& r)
{
    return std::to_string(r.fils) + " threads, " + std::to_string(r.sockets) + " sockets";
}

// Threads end and sockets close a moment after the objects that own them go: wait for the counts
// to come back to the baseline.
void verifierRetour(const Ressources& avant)
{
    const bool revenu = attendre(
        [&]
        {
            const auto r = compter();
            return r.fils <= avant.fils && r.sockets <= avant.sockets;
        },
        3000);
    EXPECT_TRUE(revenu) << "before " << texteRessources(avant) << ", after " << texteRessources(compter())
                        << "; threads now: " << nomsDesFils().joinIntoString(", ")
                        << "; plug-in sockets: " << decrireSockets();
}

// Creates and destroys what the framework builds once per process (timer thread and the like), so
// that the baseline taken afterwards holds only what the test itself adds.
void echauffer()
{
    AnalyserServer analyseur;
    ASSERT_TRUE(analyseur.start(portBase()));
    {
        DelaiProcessor processeur{DelaiProcessor::Lien::avec};
        ASSERT_TRUE(attendre([&] { return !deType(analyseur, "bonjour").empty(); }, 3000));
    }
    analyseur.stop();
    patienter(100);
}

// Starts the analyser on `port`; a port just released may need a moment.
bool demarrer(AnalyserServer& analyseur, int port)
{
    return attendre([&] { return analyseur.start(port); }, 2000);
}

juce::MemoryBlock texte(const juce::String& t)
{
    return {t.toRawUTF8(), t.getNumBytesAsUTF8()};
}
} // namespace

TEST(Endurance, LAnalyseurArreteEtRelanceCentFois)
{
    echauffer();
    const auto avant = compter();
    {
        AnalyserServer analyseur;
        ASSERT_TRUE(demarrer(analyseur, portBase()));
        DelaiProcessor processeur{DelaiProcessor::Lien::avec};
        ASSERT_TRUE(attendre([&] { return !deType(analyseur, "bonjour").empty(); }, 3000));
        const auto id = deType(analyseur, "bonjour").front()["id"].toString();

        double plusLongRetour = 0.0;
        for (int tour = 0; tour < 100; ++tour)
        {
            SCOPED_TRACE("round " + std::to_string(tour));
            analyseur.stop();
            ASSERT_TRUE(attendre([&] { return !processeur.membre.connecte.load(); }, 2000))
                << "loss not noticed";
            analyseur.clearReceived();
            ASSERT_TRUE(demarrer(analyseur, portBase()));
            // Every tenth round at the member's own pace; otherwise woken, to keep the run short.
            if (tour % 10 != 0) processeur.membre.notify();
            const double debut = maintenantMs();
            ASSERT_TRUE(attendre([&] { return !deType(analyseur, "bonjour").empty(); }, 4000))
                << "no new greeting";
            plusLongRetour = std::max(plusLongRetour, maintenantMs() - debut);

            // The same instance, greeting again with the whole snapshot.
            const auto bonjour = deType(analyseur, "bonjour").front();
            EXPECT_EQ(bonjour["id"].toString(), id);
            EXPECT_EQ(bonjour["parametres"].size(), 14);
            EXPECT_TRUE(processeur.membre.connecte.load());
        }
        std::cout << "[ info ] 100 restarts; longest return to a greeting " << plusLongRetour << " ms\n";

        // Still a working link: a remote change arrives.
        ASSERT_EQ(analyseur.sendToAll(
                      korvane::reseau::objet({{"type", "regler"}, {"parametre", "mix"}, {"brut", 80}})),
                  1);
        EXPECT_TRUE(
            attendre([&] { return std::abs(processeur.parametres[idx::mix]->load() - 80.0f) < 0.01f; }, 2000))
            << "mix " << processeur.parametres[idx::mix]->load();
    }
    verifierRetour(avant);
}

TEST(Endurance, UnPairHostilePuisUnBonAnalyseur)
{
    // Each hostile peer listens on the first port and goes silent after the greeting; a good
    // analyser waits on the second. The instance must drop the bad peer and greet the good one.
    struct Cas
    {
        const char* nom;
        std::function<bool(PairBrut&)> envoyer;
        bool coupe; // the connection is dropped
    };
    std::mt19937 alea(2026);
    juce::MemoryBlock dechets(512);
    for (size_t i = 0; i < dechets.getSize(); ++i)
        dechets[i] = static_cast<char>(alea());
    const juce::String profond =
        "['\"'," + juce::String::repeatedString("[", 64) + juce::String::repeatedString("]", 65);

    const Cas cas[] = {
        {"garbage bytes", [&](PairBrut& p) { return p.ecrire(dechets.getData(), dechets.getSize()); }, true},
        {"wrong magic", [](PairBrut& p) { return p.ecrireTrame(0x564B524Fu, 2, texte("{}")); }, true},
        {"2 GB announced",
         [](PairBrut& p) { return p.ecrireTrame(Membre::MAGIE, 0x80000000u, texte("{\"type\"")); }, true},
        {"half a header, then gone",
         [](PairBrut& p)
         {
             const juce::uint8 moitie[3] = {0x56, 0x52, 0x4F};
             const bool ok = p.ecrire(moitie, sizeof(moitie));
             p.fermerClient();
             return ok;
         },
         true},
        // Well framed but meaningless: ignored, and the connection stays.
        {"framed garbage", [&](PairBrut& p) { return p.ecrireTrame(Membre::MAGIE, 512, dechets); }, false},
        {"framed nested JSON",
         [&](PairBrut& p)
         {
             return p.ecrireTrame(Membre::MAGIE, static_cast<juce::uint32>(profond.getNumBytesAsUTF8()),
                                  texte(profond));
         },
         false},
    };

    echauffer();
    const auto avant = compter();
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        PairBrut pair(portBase());
        ASSERT_TRUE(pair.ecoute());
        AnalyserServer bon;
        ASSERT_TRUE(demarrer(bon, portBase() + 1));

        auto processeur = std::make_unique<DelaiProcessor>(DelaiProcessor::Lien::avec);
        ASSERT_TRUE(pair.accepter(3000));
        ASSERT_TRUE(pair.lireTrame(3000).has_value()); // the greeting
        pair.fermerEcoute();                           // the bad peer cannot be found again
        ASSERT_TRUE(attendre([&] { return processeur->membre.connecte.load(); }, 1000));
        EXPECT_TRUE(deType(bon, "bonjour").empty());

        ASSERT_TRUE(c.envoyer(pair));
        const bool accueilli =
            attendre([&] { return !deType(bon, "bonjour").empty(); }, c.coupe ? 4000 : 800);
        EXPECT_EQ(accueilli, c.coupe);
        if (accueilli)
        {
            EXPECT_TRUE(processeur->membre.connecte.load());
        }

        const double debut = maintenantMs();
        processeur.reset();
        EXPECT_LT(maintenantMs() - debut, 3000.0);
    }
    verifierRetour(avant);
}

TEST(Endurance, TrenteInstancesCreeesEtDetruitesPendantLaLiaison)
{
    echauffer();
    const auto avant = compter();
    double plusLong = 0.0;
    {
        AnalyserServer analyseur;
        ASSERT_TRUE(demarrer(analyseur, portBase()));
        // One instance stays for the whole run: the others come and go beside it.
        DelaiProcessor temoin{DelaiProcessor::Lien::avec};
        ASSERT_TRUE(attendre([&] { return deType(analyseur, "bonjour").size() == 1; }, 3000));

        juce::AudioBuffer<float> bloc(2, 512);
        juce::MidiBuffer midi;
        for (int tour = 0; tour < 30; ++tour)
        {
            SCOPED_TRACE("round " + std::to_string(tour));
            auto processeur = std::make_unique<DelaiProcessor>(DelaiProcessor::Lien::avec);
            // Every third instance goes while it may still be searching or greeting.
            if (tour % 3 != 0)
            {
                ASSERT_TRUE(attendre([&] { return processeur->membre.connecte.load(); }, 3000));
                processeur->prepareToPlay(48000.0, 512);
                for (int i = 0; i < 4; ++i)
                {
                    for (int ch = 0; ch < 2; ++ch)
                        juce::FloatVectorOperations::fill(bloc.getWritePointer(ch), 0.5f, 512);
                    processeur->processBlock(bloc, midi);
                }
                processeur->updateTrackProperties({juce::String("Piste ") + juce::String(tour), {}});
                if (tour % 3 == 1) patienter(350); // long enough for a "mesures" report to be under way
            }
            const double debut = maintenantMs();
            processeur.reset();
            plusLong = std::max(plusLong, maintenantMs() - debut);
        }
        EXPECT_LT(plusLong, 3000.0) << "longest destruction " << plusLong << " ms";
        std::cout << "[ info ] 30 instances; longest destruction " << plusLong << " ms\n";

        // The analyser sees the connections of the gone instances close; the witness is untouched.
        EXPECT_TRUE(attendre([&] { return analyseur.connectionCount() == 1; }, 3000))
            << analyseur.connectionCount() << " connections still open";
        EXPECT_TRUE(temoin.membre.connecte.load());
    }
    verifierRetour(avant);
}

TEST(Endurance, UneImbricationCacheeDerriereUneApostropheEstRefusee)
{
    // The payload a hostile peer would send, here only a little deeper than the limit.
    const auto profondeur = korvane::reseau::PROFONDEUR_MAX + 8;
    const juce::String charge = "['\"'," + juce::String::repeatedString("[", profondeur) +
                                juce::String::repeatedString("]", profondeur) + "]";
    EXPECT_TRUE(korvane::reseau::lireMessage(texte(charge)).isVoid())
        << "nesting of " << profondeur + 1 << " levels accepted: " << charge;

    // A double-quoted string holding an apostrophe must still count what follows.
    const juce::String autre = "[\"'\"," + juce::String::repeatedString("[", profondeur) +
                               juce::String::repeatedString("]", profondeur) + "]";
    EXPECT_TRUE(korvane::reseau::lireMessage(texte(autre)).isVoid());
}

TEST(Endurance, UnNombreHorsDePorteeSeLitSansDebordement)
{
    // Integer parts and exponents far beyond 64 bits: read without overflow, as the nearest double,
    // infinity above the double range and zero below it.
    struct Cas
    {
        const char* charge;
        double valeur;
    };
    const double INF = std::numeric_limits<double>::infinity();
    for (const auto& c :
         {Cas{"[99999999999999999999]", 1e20}, Cas{"[12345678901234567890123.5]", 1.2345678901234568e22},
          Cas{"[-99999999999999999999e-10]", -1e10}, Cas{"[1e99999999999]", INF},
          Cas{"[-1e99999999999]", -INF}, Cas{"[2.5E-123456789012]", 0.0}})
    {
        const auto v = korvane::reseau::lireMessage(texte(c.charge));
        ASSERT_TRUE(v.isArray()) << c.charge;
        EXPECT_EQ(static_cast<double>(v[0]), c.valeur) << c.charge;
    }
    // "-.1" is no JSON number (the framework's parser took it digit by digit into an int64).
    EXPECT_TRUE(korvane::reseau::lireMessage(texte("{\"valeur\":-.1055555555555105555555555}")).isVoid());

    // Ordinary numbers, fractions with the writer's fifteen decimals included, still pass.
    EXPECT_FALSE(korvane::reseau::lireMessage(
                     texte("{\"type\":\"regler\",\"parametre\":\"mix\",\"valeur\":0.318181818181818}"))
                     .isVoid());
}
