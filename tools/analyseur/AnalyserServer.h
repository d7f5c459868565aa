#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The analyser's side of the link: a listening socket on 127.0.0.1 that accepts plug-in
// connections (the framework's interprocess framing, magic number 0x4B4F5256), answers every
// greeting with "bienvenue", keeps a log of what it received and sends messages to every plug-in.
// Used by the stand-in analyser tool and by the tests, which play the analyser with it.
//
// Threads: the framework's accepting thread creates connections; their callbacks, the log
// callback and every other call are on the message thread (the log itself is locked, so it may be
// read from anywhere).
class AnalyserServer : private juce::InterprocessConnectionServer
{
  public:
    static constexpr juce::uint32 MAGIE = 0x4B4F5256;
    static constexpr int PORT_DEFAUT = 47860;

    struct Recu
    {
        int connexion = 0; // 1, 2, ... in order of acceptance
        juce::var message; // the parsed JSON message
    };

    AnalyserServer();
    ~AnalyserServer() override;

    // Listens on 127.0.0.1:port (only the loopback interface). False when the port is taken.
    bool start(int port);
    // Closes the listening socket and every connection.
    void stop();
    // Closes the plug-in connections but goes on listening.
    void closeConnections();

    bool isListening() const noexcept { return ecoute; }
    int port() const noexcept { return portEcoute; }
    int connectionCount() const;

    // Sends one message (as single-line JSON) or raw payload bytes to every connected plug-in;
    // returns to how many it was written.
    int sendToAll(const juce::var& message);
    int sendRawToAll(const juce::MemoryBlock& charge);

    std::vector<Recu> received() const;
    void clearReceived();

    // Called on the message thread for every message received, after it was logged.
    std::function<void(const Recu&)> onMessage;
    // Called on the message thread when a plug-in connects (true) or goes away (false).
    std::function<void(int connexion, bool connectee)> onConnection;

  private:
    class Connection;

    juce::InterprocessConnection* createConnectionObject() override;
    void recevoir(Connection& c, const juce::MemoryBlock& charge);
    void purger(); // removes connections whose socket has gone

    mutable std::mutex verrou; // connections and log
    std::vector<std::unique_ptr<Connection>> connexions;
    std::vector<Recu> journal;
    int prochainNumero = 1;
    bool ecoute = false;
    int portEcoute = 0;
};
