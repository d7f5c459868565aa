/*
 * Gives the link tests a port range of their own, waits that keep the JUCE message loop turning,
 * and a hand-driven socket peer. The ports are picked during static initialisation and exported
 * through the environment, so portBase() just returns the stored result. attendre() and
 * patienter() share the clock of maintenantMs() and dispatch messages in 5 ms slices, so call them
 * from the message thread. With PairBrut, accepter() has to succeed before a read or write can;
 * frames are an 8-byte little-endian header followed by the payload.
 */
#include "OutilsLien.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace lien
{
namespace
{
// Tries to listen on the port and releases it at once, so the answer holds for that moment and
// reserves nothing.
bool portLibre(int port)
{
    juce::StreamingSocket s;
    const bool libre = s.createListener(port, "127.0.0.1");
    s.close();
    return libre;
}

int choisirBase()
{
    // Above Linux's default ephemeral range (32768-60999), so no outgoing connection of this
    // machine takes one of them meanwhile.
    std::mt19937 aleatoire(std::random_device{}());
    // The highest draw, 65400, makes 65406 the last port probed, still below the 65535 limit.
    std::uniform_int_distribution<int> tirage(61000, 65400);
    for (int essai = 0; essai < 200; ++essai)
    {
        const int base = tirage(aleatoire);
        bool libres = true;
        for (int p = base; p < base + 7 && libres; ++p) // the six, and the one just past them
            libres = portLibre(p);
        if (libres) return base;
    }
    // Zero means that 200 draws found no free run; BASE and the environment variable then hold 0.
    return 0;
}

// Before main: the link members read the variable once, when the first one starts searching.
// The stand-in analyser writes to plug-ins that may just have left: no SIGPIPE for the tests
// (the one test about the plug-in's own writes puts the default action back while it runs).
const int BASE = []
{
    const int base = choisirBase();
    setenv("KORVANE_PORT_ESSAI", juce::String(base).toRawUTF8(), 1);
    std::signal(SIGPIPE, SIG_IGN);
    return base;
}();
} // namespace

int portBase()
{
    return BASE;
}

double maintenantMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

bool attendre(const std::function<bool()>& condition, int ms)
{
    const double fin = maintenantMs() + ms;
    while (!condition())
    {
        // The condition is tested before the deadline, so one that already holds succeeds even
        // with `ms` at 0.
        if (maintenantMs() > fin) return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

void patienter(int ms)
{
    const double fin = maintenantMs() + ms;
    while (maintenantMs() < fin)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
}

std::vector<juce::var> deType(const AnalyserServer& serveur, const juce::String& type)
{
    std::vector<juce::var> resultat;
    for (const auto& r : serveur.received())
        if (r.message["type"].toString() == type) resultat.push_back(r.message);
    return resultat;
}

PairBrut::PairBrut(int port)
{
    auditeur.createListener(port, "127.0.0.1");
}

PairBrut::~PairBrut()
{
    fermerClient();
    auditeur.close();
}

bool PairBrut::ecoute() const
{
    return auditeur.isConnected();
}

bool PairBrut::accepter(int ms)
{
    // Waits here first because waitForNextConnection() has no timeout of its own.
    if (auditeur.waitUntilReady(true, ms) != 1) return false;
    client.reset(auditeur.waitForNextConnection());
    return client != nullptr;
}

bool PairBrut::lireExactement(void* destination, size_t taille, int ms)
{
    auto* octets = static_cast<char*>(destination);
    size_t lu = 0;
    // One deadline covers all the partial reads; the 20 ms polls below let it be checked while the
    // peer stays quiet.
    const double fin = maintenantMs() + ms;
    while (lu < taille)
    {
        if (client == nullptr || maintenantMs() > fin) return false;
        if (client->waitUntilReady(true, 20) != 1) continue;
        const int n = client->read(octets + lu, static_cast<int>(taille - lu), false);
        if (n <= 0) return false;
        lu += static_cast<size_t>(n);
    }
    return true;
}

std::optional<juce::MemoryBlock> PairBrut::lireTrame(int ms)
{
    juce::uint8 entete[8];
    if (!lireExactement(entete, sizeof(entete), ms)) return std::nullopt;
    // The size comes from header bytes 4 to 7; the first four are not checked. Header and payload
    // each get the full `ms`.
    juce::MemoryBlock charge(juce::ByteOrder::littleEndianInt(entete + 4));
    if (!lireExactement(charge.getData(), charge.getSize(), ms)) return std::nullopt;
    return charge;
}

bool PairBrut::ecrire(const void* donnees, size_t taille)
{
    return client != nullptr && client->write(donnees, static_cast<int>(taille)) == static_cast<int>(taille);
}

bool PairBrut::ecrireTrame(juce::uint32 magie, juce::uint32 tailleDeclaree, const juce::MemoryBlock& charge)
{
    const juce::uint32 entete[2] = {juce::ByteOrder::swapIfBigEndian(magie),
                                    juce::ByteOrder::swapIfBigEndian(tailleDeclaree)};
    // The declared size is not compared with the payload, so a test can announce more or less than
    // it sends.
    return ecrire(entete, sizeof(entete)) &&
           (charge.getSize() == 0 || ecrire(charge.getData(), charge.getSize()));
}

void PairBrut::fermerClient()
{
    if (client != nullptr) client->close();
    client.reset();
}

void PairBrut::fermerEcoute()
{
    auditeur.close();
}

juce::StringArray nomsDesFils()
{
    juce::StringArray noms;
    std::error_code erreur;
    // With the error code, a directory that can't be opened gives an empty list instead of an
    // exception.
    for (const auto& entree : std::filesystem::directory_iterator("/proc/self/task", erreur))
    {
        std::ifstream f(entree.path() / "comm");
        std::string nom;
        std::getline(f, nom);
        noms.add(nom);
    }
    return noms;
}
} // namespace lien
