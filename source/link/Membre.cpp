#include "Membre.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace korvane::reseau
{
namespace
{
// A JSON number (or boolean, for the switch) as a float; false for every other type. Finite
// values beyond the float range are limited to it (the conversion would be undefined).
bool enNombre(const juce::var& v, float& x) noexcept
{
    if (!(v.isInt() || v.isInt64() || v.isDouble() || v.isBool())) return false;
    double d = static_cast<double>(v);
    if (std::isfinite(d)) d = std::clamp(d, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
    x = static_cast<float>(d);
    return true;
}

juce::MemoryBlock charge(const juce::var& message)
{
    const auto texte = texteJson(message);
    return {texte.toRawUTF8(), texte.getNumBytesAsUTF8()};
}
} // namespace

int portDepuisTexte(const char* texte) noexcept
{
    if (texte == nullptr) return PORT_DEFAUT;
    const char* debut = texte;
    const char* fin = texte + std::strlen(texte);
    while (debut < fin && std::isspace(static_cast<unsigned char>(*debut)))
        ++debut;
    while (fin > debut && std::isspace(static_cast<unsigned char>(fin[-1])))
        --fin;
    if (debut < fin && *debut == '+') ++debut;

    long long valeur = 0;
    const auto [ou, erreur] = std::from_chars(debut, fin, valeur);
    if (erreur != std::errc() || ou != fin || debut == fin)
        valeur = 0; // not a number (or out of any integer range)
    if (valeur >= 1025 && valeur + NOMBRE_PORTS - 1 <= 65535) return static_cast<int>(valeur);
    return PORT_DEFAUT;
}

int premierPort()
{
    static const int port = portDepuisTexte(std::getenv("KORVANE_PORT_ESSAI"));
    return port;
}

//==============================================================================
Membre::Membre() : juce::Thread("Reseau Korvane"), idInstance(juce::Uuid().toString()) {}

Membre::~Membre()
{
    signalThreadShouldExit();
    notify();
    stopThread(DELAI_ARRET_MS);

    std::unique_ptr<Connexion> ancienne;
    {
        std::lock_guard<std::mutex> l(verrou);
        ancienne = std::move(connexion);
        connecte.store(false);
    }
    // Destroyed outside the lock: disconnecting waits for a callback in progress, which may
    // itself need the lock.
    ancienne.reset();
}

void Membre::run()
{
    while (!threadShouldExit())
    {
        if (connecte.load())
        {
            {
                // A connection whose socket failed before its loss was reported (or whose loss
                // arrived before `connecte` was set) must not keep the member "connected".
                std::lock_guard<std::mutex> l(verrou);
                if (connexion == nullptr || !connexion->isConnected()) connecte.store(false);
            }
            if (!connecte.load()) continue; // search again at once

            publierReglages();
            wait(ATTENTE_CONNECTE_MS);
            continue;
        }

        const bool trouve = chercher();
        if (trouve) saluer();
        wait(trouve ? ATTENTE_CONNECTE_MS : ATTENTE_RECHERCHE_MS);
    }
}

bool Membre::chercher()
{
    const int depart = portDepart.load() > 0 ? portDepart.load() : premierPort();
    std::unique_ptr<Connexion> nouvelle;
    for (int p = depart; p < depart + NOMBRE_PORTS && !threadShouldExit(); ++p)
    {
        auto essai = std::make_unique<Connexion>(*this);
        if (essai->connectToSocket("127.0.0.1", p, DELAI_ESSAI_MS))
        {
            nouvelle = std::move(essai);
            break;
        }
    }

    const bool trouve = nouvelle != nullptr;
    std::unique_ptr<Connexion> ancienne;
    {
        std::lock_guard<std::mutex> l(verrou);
        ancienne = std::move(connexion);
        if (trouve)
        {
            connexion = std::move(nouvelle);
            connecte.store(true);
            dernierEnvoi = {};
        }
    }
    ancienne.reset(); // outside the lock, see the destructor
    return trouve;
}

void Membre::saluer()
{
    const juce::var parametres = fournisseur ? fournisseur() : juce::var(juce::Array<juce::var>());
    dernierEnvoi = texteJson(parametres);

    std::lock_guard<std::mutex> l(verrou);
    if (connexion == nullptr) return;
    connexion->sendMessage(charge(objet({{"type", "bonjour"},
                                         {"id", idInstance},
                                         {"plugin", nomPlugin},
                                         {"role", role},
                                         {"version", version},
                                         {"piste", nomPiste},
                                         {"logiciel", logiciel},
                                         {"parametres", parametres}})));
}

void Membre::publierReglages()
{
    if (!fournisseur) return;
    const juce::var instantane = fournisseur();
    const auto texte = texteJson(instantane);
    if (texte == dernierEnvoi) return;
    dernierEnvoi = texte;
    envoyer(objet({{"type", "parametres"}, {"parametres", instantane}}));
}

void Membre::envoyer(const juce::var& message)
{
    const auto bloc = charge(message);
    std::lock_guard<std::mutex> l(verrou);
    if (connexion != nullptr && connecte.load()) connexion->sendMessage(bloc);
}

void Membre::recevoir(const juce::var& message)
{
    const auto type = message["type"].toString();
    if (type == "regler")
    {
        const auto id = message["parametre"].toString();
        float x = 0.0f;
        const auto* o = message.getDynamicObject();
        if (o != nullptr && o->hasProperty("brut"))
        {
            // "brut" wins over "valeur"; a value of the wrong type sets nothing.
            if (reglerBrut && enNombre(message["brut"], x)) reglerBrut(id, x);
        }
        else if (reglerValeur)
        {
            const auto& valeur = message["valeur"];
            if (valeur.isVoid() || enNombre(valeur, x)) // absent: 0
                reglerValeur(id, x);
        }
    }
    else if (type == "bienvenue")
    {
        // The analyser's answer to the greeting: nothing to do.
    }
    else if (autreMessage)
    {
        autreMessage(message);
    }
}

//==============================================================================
Membre::Connexion::Connexion(Membre& m) : FramedConnection(m.surFilMessages, MAGIE), membre(m) {}

Membre::Connexion::~Connexion()
{
    disconnect();
}

void Membre::Connexion::connectionLost()
{
    // Only the current connection speaks for the member: a replaced one is already gone.
    std::lock_guard<std::mutex> l(membre.verrou);
    if (membre.connexion.get() == this) membre.connecte.store(false);
}

void Membre::Connexion::messageReceived(const juce::MemoryBlock& donnees)
{
    membre.recevoir(lireMessage(donnees));
}
} // namespace korvane::reseau
