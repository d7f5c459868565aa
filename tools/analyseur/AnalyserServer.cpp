/*
 * Accepts socket connections on the loopback interface and exchanges JSON messages with them. An
 * incoming payload passes from its connection object to recevoir, which parses it, logs it,
 * answers a greeting and then runs the owner's callback. Outgoing messages become UTF-8 text and
 * go to the connections left once the dead ones are swept out. One mutex guards the connection
 * list, the numbering and the log.
 */
#include "AnalyserServer.h"

#include "Objet.h"

class AnalyserServer::Connection : public juce::InterprocessConnection
{
  public:
    Connection(AnalyserServer& s, int n) : juce::InterprocessConnection(true, MAGIE), serveur(s), numero(n) {}
    // Must happen here: a late callback from the base class's thread would otherwise reach a
    // partly destroyed object.
    ~Connection() override { disconnect(); }

    void connectionMade() override
    {
        if (serveur.onConnection) serveur.onConnection(numero, true);
    }
    void connectionLost() override
    {
        perdue = true;
        if (serveur.onConnection) serveur.onConnection(numero, false);
    }
    void messageReceived(const juce::MemoryBlock& charge) override { serveur.recevoir(*this, charge); }

    AnalyserServer& serveur;
    const int numero;
    std::atomic<bool> perdue{false};
};

AnalyserServer::AnalyserServer() = default;

AnalyserServer::~AnalyserServer()
{
    stop();
}

bool AnalyserServer::start(int p)
{
    // A restart drops the old socket and connections, but the log and the numbering carry on.
    stop();
    ecoute = beginWaitingForSocket(p, "127.0.0.1");
    // Read back from the socket, because with p at 0 the system picks the port.
    portEcoute = ecoute ? getBoundPort() : 0;
    return ecoute;
}

void AnalyserServer::stop()
{
    // Accepting ends first, or a new connection could join the list after it was emptied.
    juce::InterprocessConnectionServer::stop();
    ecoute = false;
    portEcoute = 0;
    closeConnections();
}

void AnalyserServer::closeConnections()
{
    std::vector<std::unique_ptr<Connection>> fermees;
    {
        std::lock_guard<std::mutex> l(verrou);
        fermees.swap(connexions);
    }
    fermees.clear(); // each disconnects; outside the lock, as the accepting thread may want it
}

int AnalyserServer::connectionCount() const
{
    std::lock_guard<std::mutex> l(verrou);
    int n = 0;
    for (const auto& c : connexions)
        n += c->isConnected() && !c->perdue ? 1 : 0;
    return n;
}

juce::InterprocessConnection* AnalyserServer::createConnectionObject()
{
    // Accepting thread. The server does not own what it creates: this object does.
    std::lock_guard<std::mutex> l(verrou);
    connexions.push_back(std::make_unique<Connection>(*this, prochainNumero++));
    return connexions.back().get();
}

void AnalyserServer::recevoir(Connection& c, const juce::MemoryBlock& charge)
{
    auto message = korvane::reseau::lireMessage(charge);
    if (message.isVoid()) return; // not a JSON text: nothing to log

    Recu recu{c.numero, message};
    {
        std::lock_guard<std::mutex> l(verrou);
        journal.push_back(recu);
    }
    if (message["type"].toString() == "bonjour")
    {
        const auto texte = korvane::reseau::texteJson(korvane::reseau::objet({{"type", "bienvenue"}}));
        c.sendMessage(juce::MemoryBlock(texte.toRawUTF8(), texte.getNumBytesAsUTF8()));
    }
    // The lock is released by now, so the callback may call received() or sendToAll(), which take
    // the same non-recursive mutex.
    if (onMessage) onMessage(recu);
}

void AnalyserServer::purger()
{
    // Declared outside the locked block, so the dead connections are destroyed after the mutex is
    // released.
    std::vector<std::unique_ptr<Connection>> mortes;
    {
        std::lock_guard<std::mutex> l(verrou);
        for (auto it = connexions.begin(); it != connexions.end();)
        {
            if ((*it)->perdue || !(*it)->isConnected())
            {
                mortes.push_back(std::move(*it));
                it = connexions.erase(it);
            }
            else
                ++it;
        }
    }
}

int AnalyserServer::sendToAll(const juce::var& message)
{
    const auto texte = korvane::reseau::texteJson(message);
    return sendRawToAll(juce::MemoryBlock(texte.toRawUTF8(), texte.getNumBytesAsUTF8()));
}

int AnalyserServer::sendRawToAll(const juce::MemoryBlock& charge)
{
    // Comes before the lock because purger takes the same mutex.
    purger();
    std::lock_guard<std::mutex> l(verrou);
    int n = 0;
    for (auto& c : connexions)
        n += c->sendMessage(charge) ? 1 : 0;
    return n;
}

std::vector<AnalyserServer::Recu> AnalyserServer::received() const
{
    std::lock_guard<std::mutex> l(verrou);
    // Returns a copy made under the lock, so later messages don't disturb the caller's loop.
    return journal;
}

void AnalyserServer::clearReceived()
{
    std::lock_guard<std::mutex> l(verrou);
    journal.clear();
}
