#pragma once

// Shared helpers of the link tests: waiting while the message loop runs, the test ports, a raw
// socket peer for hand-made frames, and looking through what the stand-in analyser received.

#include "../../tools/analyseur/AnalyserServer.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lien
{
// Runs the message loop until `condition` holds or `ms` have passed; true when it held.
bool attendre(const std::function<bool()>& condition, int ms);
// Runs the message loop for `ms`.
void patienter(int ms);

// First of six consecutive free loopback ports, chosen once per process above the usual
// ephemeral range; "KORVANE_PORT_ESSAI" is set to it before any link member starts, so every
// processor made by these tests searches there and never on the default ports.
int portBase();

// Milliseconds since an origin, for measuring delays.
double maintenantMs();

// Messages of a given type in what the analyser received (all connections, in order).
std::vector<juce::var> deType(const AnalyserServer& serveur, const juce::String& type);

// A bare TCP listener on 127.0.0.1 for frames no well-behaved analyser would send.
class PairBrut
{
  public:
    explicit PairBrut(int port);
    ~PairBrut();
    bool ecoute() const;
    // Accepts one connection within `ms`.
    bool accepter(int ms);
    // Reads one framed message within `ms` (the payload), or nothing.
    std::optional<juce::MemoryBlock> lireTrame(int ms);
    bool ecrire(const void* donnees, size_t taille);
    bool ecrireTrame(juce::uint32 magie, juce::uint32 tailleDeclaree, const juce::MemoryBlock& charge);
    void fermerClient();
    // Stops listening (an accepted connection stays), so that nothing can connect again.
    void fermerEcoute();

  private:
    bool lireExactement(void* destination, size_t taille, int ms);

    juce::StreamingSocket auditeur;
    std::unique_ptr<juce::StreamingSocket> client;
};

// Names of this process's live threads (Linux: /proc/self/task/*/comm).
juce::StringArray nomsDesFils();
} // namespace lien
