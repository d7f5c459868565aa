#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

// What the editor reads from, and asks of, the processor's auto-setting controller (`autoReglage`)
// and analyser-link member (`membre`). Written against their documented members; while a processor
// type does not have them yet, the reads give the idle values and the requests do nothing.
namespace liaisons
{
// Controller phases, as the controller numbers them.
enum Phase : int
{
    repos = 0,
    ecoute = 1,
    calcul = 2,
    applique = 3,
    echec = 4
};

template <typename P>
int phase(const P& p) noexcept
{
    if constexpr (requires { p.autoReglage.phase.load(); })
        return static_cast<int>(p.autoReglage.phase.load());
    else
        return repos;
}

// Samples written into the capture so far.
template <typename P>
int ecrits(const P& p) noexcept
{
    if constexpr (requires { p.autoReglage.ecrits.load(); })
        return static_cast<int>(p.autoReglage.ecrits.load());
    else
        return 0;
}

// Capacity of the capture in samples.
template <typename P>
int capacite(const P& p) noexcept
{
    if constexpr (requires { p.autoReglage.enregistrement.getNumSamples(); })
        return p.autoReglage.enregistrement.getNumSamples();
    else
        return 0;
}

// Points the controller at the processor's parameters, then runs the click's transition.
template <typename P>
void cibler(P& p) noexcept
{
    if constexpr (requires { p.autoReglage.etatCible = &p.etat; })
        p.autoReglage.etatCible = &p.etat;
}

template <typename P>
void lancer(P& p)
{
    if constexpr (requires { p.autoReglage.lancer(); })
        p.autoReglage.lancer();
}

template <typename P>
void arreter(P& p)
{
    if constexpr (requires { p.autoReglage.arreter(); })
        p.autoReglage.arreter();
}

template <typename P>
void revenir(P& p)
{
    if constexpr (requires { p.autoReglage.revenir(); })
        p.autoReglage.revenir();
}

// The controller's message, copied under its lock.
template <typename P>
juce::String message(P& p)
{
    if constexpr (requires { p.autoReglage.verrou; p.autoReglage.message; })
    {
        const std::lock_guard<std::mutex> garde(p.autoReglage.verrou);
        return p.autoReglage.message;
    }
    else
        return {};
}

// The analyser link is connected.
template <typename P>
bool connecte(const P& p) noexcept
{
    if constexpr (requires { p.membre.connecte.load(); })
        return p.membre.connecte.load();
    else
        return false;
}
} // namespace liaisons
