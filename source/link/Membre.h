#pragma once

#include "FramedConnection.h"
#include "Objet.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace korvane::reseau
{
// Default first port of the analyser link, and how many consecutive ports are tried.
inline constexpr int PORT_DEFAUT = 47860;
inline constexpr int NOMBRE_PORTS = 6;

// The first port as the environment text gives it: a decimal integer of 1025 or more (surrounding
// blanks allowed) is the port, anything else gives PORT_DEFAUT. A value whose six ports would run
// past 65535 also gives PORT_DEFAUT (such ports do not exist; the socket layer would silently
// truncate them to unrelated low ports). Not cached: premierPort() is.
int portDepuisTexte(const char* texte) noexcept;

// First port to try, from the variable "KORVANE_PORT_ESSAI"; computed once per process.
int premierPort();

// The plug-in's side of the link to the companion analyser: a thread that searches the analyser
// on the loopback address, keeps one connection open, greets it, publishes the parameter snapshot
// when it changes and hands incoming messages to the functions bound to it.
//
// Threads: `run` on its own thread; the connection's callbacks (incoming messages, loss) on the
// message thread; `envoyer` from any thread. `verrou` guards `connexion`, `nomPiste` and every
// send. The functions and strings are set before the thread starts and only read afterwards.
class Membre : public juce::Thread
{
  public:
    class Connexion;

    static constexpr juce::uint32 MAGIE = 0x4B4F5256; // "KORV" as a little-endian header word
    static constexpr int DELAI_ESSAI_MS = 250;        // per port while searching
    static constexpr int ATTENTE_RECHERCHE_MS = 2000; // between two searches
    static constexpr int ATTENTE_CONNECTE_MS = 250;   // between two snapshot checks
    static constexpr int DELAI_ARRET_MS = 3000;       // longest wait for the thread on shutdown

    Membre();
    ~Membre() override;

    void run() override;

    // Sends one message when connected; otherwise the message is dropped. Any thread.
    void envoyer(const juce::var& message);

    // Handles one incoming message (message thread): "regler", "bienvenue", anything else.
    void recevoir(const juce::var& message);

    std::function<juce::var()> fournisseur;
    std::function<void(const juce::String&, float)> reglerValeur;
    std::function<void(const juce::String&, float)> reglerBrut;
    std::function<void(const juce::var&)> autreMessage;
    juce::String logiciel;
    juce::String nomPlugin{"Vastelo"};
    juce::String role{"plugin"};
    juce::String version{JucePlugin_VersionString}; // the product's version (VERSION, through the build)
    bool surFilMessages = true;
    const juce::String idInstance;
    std::unique_ptr<Connexion> connexion;
    std::mutex verrou;
    juce::String nomPiste;
    juce::String dernierEnvoi;
    std::atomic<bool> connecte{false};

    // First port of the search; 0 means premierPort(). Lets one process reach analysers on
    // different ports (tests); read at the start of every search.
    std::atomic<int> portDepart{0};

  private:
    bool chercher();        // one pass over the ports; true when connected
    void saluer();          // sends "bonjour" on a new connection
    void publierReglages(); // sends "parametres" when the snapshot changed

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Membre)
};

// The connection to the analyser: the link's framing, with the callbacks forwarded to its member.
class Membre::Connexion : public FramedConnection
{
  public:
    explicit Connexion(Membre& m);
    ~Connexion() override;

  private:
    void connectionMade() override {}
    void connectionLost() override;
    void messageReceived(const juce::MemoryBlock& charge) override;

    Membre& membre;
};
} // namespace korvane::reseau
