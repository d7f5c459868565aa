#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace korvane::reseau
{
// A client socket connection that speaks the framework's interprocess framing: every message is
// an 8-byte header (magic number, payload length; both 32-bit little-endian) followed by the
// payload. It is wire-compatible with juce::InterprocessConnection, which the analyser side uses.
//
// Why not juce::InterprocessConnection itself on our side: its reader allocates whatever length a
// peer declares (up to 2 GB, zero-filled, then copied once more for delivery), so one hostile or
// broken frame could exhaust memory or throw std::bad_alloc on its reading thread; a wrong magic
// number silently stops its reader while the connection still looks open; and its writes can
// raise SIGPIPE on POSIX when the peer has gone. This class refuses frames longer than
// `tailleMax` before allocating, drops the connection on any framing error, never raises SIGPIPE
// and bounds every write in time, so that neither the host nor our threads can be held hostage.
//
// Threads: one reading thread per open connection. Callbacks run on the message thread when
// `surFilMessages` is true (posted, in order), otherwise on the reading thread. Once disconnect()
// has returned no callback will run. Subclasses must call disconnect() in their destructor.
class FramedConnection
{
  public:
    // Largest payload accepted from a peer. Link messages are a few kilobytes at most.
    static constexpr int TAILLE_MAX_DEFAUT = 1 << 20;
    // A message that cannot be written whole within this time drops the connection (a peer
    // that stopped reading).
    static constexpr int DELAI_ECRITURE_MS = 1000;

    FramedConnection(bool surFilMessages, juce::uint32 magie, int tailleMax = TAILLE_MAX_DEFAUT);
    virtual ~FramedConnection();

    // Connects to host:port within the time-out; starts reading on success.
    bool connectToSocket(const juce::String& hote, int port, int delaiMs);
    // Closes the socket and stops the reader; no callback (not even connectionLost) follows.
    void disconnect();
    // True while the socket is open and the reader has seen no error.
    bool isConnected() const noexcept;
    // Sends one framed message; false (and the connection is dropped) when it cannot be written.
    bool sendMessage(const juce::MemoryBlock& charge);

  protected:
    virtual void connectionMade() = 0;
    virtual void connectionLost() = 0;
    virtual void messageReceived(const juce::MemoryBlock& charge) = 0;

  private:
    class Lecteur;
    // Shared with posted callbacks: lets a callback find out whether its connection still lives.
    struct Garde
    {
        std::recursive_mutex verrou;
        FramedConnection* cible = nullptr;
    };

    void lire();
    bool lireExactement(void* destination, size_t taille);
    void abandonner() noexcept; // shuts the socket down; the reader then reports the loss
    void livrer(std::function<void(FramedConnection&)> appel);

    const bool surFilMessages;
    const juce::uint32 magie;
    const int tailleMax;
    std::shared_ptr<Garde> garde;
    std::unique_ptr<juce::StreamingSocket> socket;
    std::mutex verrouEcriture;
    std::atomic<int> descripteur{-1};
    std::atomic<bool> ouvert{false};
    std::unique_ptr<Lecteur> lecteur;

    JUCE_DECLARE_NON_COPYABLE(FramedConnection)
};
} // namespace korvane::reseau
