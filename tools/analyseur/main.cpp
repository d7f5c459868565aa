// vastelo-analyseur [--port N]
//
// A stand-in for the companion analyser, for trying the plug-in's link by hand. It listens on
// 127.0.0.1 (port 47860 unless --port says otherwise), greets every plug-in instance that
// connects, prints every message they send as one JSON line on stdout, and sends to every
// connected instance each JSON object typed on stdin, one per line, for example
//     {"type":"regler","parametre":"mix","brut":80}
// (an object without "type" is sent as "regler"). Status lines go to stderr. Ctrl-C quits.

#include "AnalyserServer.h"

#include "Objet.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <poll.h>
#include <unistd.h>

namespace
{
volatile std::sig_atomic_t arret = 0;

extern "C" void demanderArret(int)
{
    arret = 1;
}

// Reads stdin line by line without ever blocking for long, so that it can be stopped; every
// complete line goes to `ligne` on the message thread.
class LecteurEntree : public juce::Thread
{
  public:
    explicit LecteurEntree(std::function<void(juce::String)> f) : juce::Thread("Entree"), ligne(std::move(f))
    {
    }
    ~LecteurEntree() override { stopThread(1000); }

    void run() override
    {
        std::string tampon;
        char morceau[4096];
        while (!threadShouldExit())
        {
            pollfd attente{STDIN_FILENO, POLLIN, 0};
            if (::poll(&attente, 1, 100) <= 0) continue;
            const auto n = ::read(STDIN_FILENO, morceau, sizeof(morceau));
            if (n <= 0) return; // end of input: keep serving, just stop reading
            tampon.append(morceau, static_cast<size_t>(n));
            for (auto fin = tampon.find('\n'); fin != std::string::npos; fin = tampon.find('\n'))
            {
                auto texte = juce::String::fromUTF8(tampon.data(), static_cast<int>(fin)).trim();
                tampon.erase(0, fin + 1);
                if (texte.isNotEmpty()) juce::MessageManager::callAsync([f = ligne, texte] { f(texte); });
            }
        }
    }

  private:
    std::function<void(juce::String)> ligne;
};

int lirePort(int argc, char** argv)
{
    int port = AnalyserServer::PORT_DEFAUT;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a(argv[i]);
        juce::String valeur;
        if (a == "--port" && i + 1 < argc)
            valeur = argv[++i];
        else if (a.startsWith("--port="))
            valeur = a.fromFirstOccurrenceOf("=", false, false);
        else
            return -1;
        if (!valeur.containsOnly("0123456789") || valeur.isEmpty() || valeur.length() > 5) return -1;
        port = valeur.getIntValue();
    }
    return port >= 1 && port <= 65535 ? port : -1;
}

void envoyerLigne(AnalyserServer& serveur, const juce::String& texte)
{
    juce::var lu;
    if (juce::JSON::parse(texte, lu).failed() || !lu.isObject())
    {
        std::cerr << "ignoré (pas un objet JSON) : " << texte << std::endl;
        return;
    }
    juce::var message = lu;
    if (!lu.getDynamicObject()->hasProperty("type"))
    {
        // Put "type" first, as the plug-in's own messages do.
        auto* o = new juce::DynamicObject();
        o->setProperty("type", "regler");
        for (const auto& p : lu.getDynamicObject()->getProperties())
            o->setProperty(p.name, p.value);
        message = juce::var(o);
    }
    const int n = serveur.sendToAll(message);
    std::cerr << "envoyé à " << n << " instance(s)" << std::endl;
}
} // namespace

int main(int argc, char** argv)
{
    const int port = lirePort(argc, argv);
    if (port < 0)
    {
        std::cerr << "usage : vastelo-analyseur [--port N]   (1 à 65535, 47860 par défaut)" << std::endl;
        return 2;
    }

    // A plug-in that goes away while we write to it must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, demanderArret);
    std::signal(SIGTERM, demanderArret);

    juce::ScopedJuceInitialiser_GUI framework;
    auto* messages = juce::MessageManager::getInstance();
    messages->setCurrentThreadAsMessageThread();

    int code = 0;
    {
        AnalyserServer serveur;
        serveur.onMessage = [](const AnalyserServer::Recu& r)
        { std::cout << korvane::reseau::texteJson(r.message) << std::endl; };
        serveur.onConnection = [](int n, bool connectee)
        { std::cerr << "instance " << n << (connectee ? " connectée" : " partie") << std::endl; };

        if (!serveur.start(port))
        {
            std::cerr << "impossible d'écouter sur 127.0.0.1:" << port << std::endl;
            code = 1;
        }
        else
        {
            std::cerr << "à l'écoute sur 127.0.0.1:" << serveur.port() << std::endl;
            LecteurEntree entree([&serveur](juce::String texte) { envoyerLigne(serveur, texte); });
            entree.startThread();
            while (arret == 0)
                messages->runDispatchLoopUntil(100);
            entree.stopThread(1000);
        }
    }
    return code;
}
