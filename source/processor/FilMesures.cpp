#include "FilMesures.h"

#include "Objet.h"

#include <cmath>
#include <limits>

DelaiProcessor::FilMesures::FilMesures(DelaiProcessor& p) : juce::Thread("Delai mesures"), processeur(p) {}

DelaiProcessor::FilMesures::~FilMesures()
{
    stopThread(2000);
}

void DelaiProcessor::FilMesures::run()
{
    while (!threadShouldExit())
    {
        wait(PERIODE_MS);
        if (threadShouldExit()) break;
        tour();
    }
}

float DelaiProcessor::FilMesures::enDecibels(float pic) noexcept
{
    if (!(pic > 0.0f)) // zero, negative or NaN
        return PLANCHER_DB;
    // An infinite input sample gives an infinite peak, which JSON cannot carry: it is reported as
    // the loudest finite level instead (about +770.6 dBFS).
    const float db = 20.0f * std::log10(std::min(pic, std::numeric_limits<float>::max()));
    return std::max(db, PLANCHER_DB);
}

void DelaiProcessor::FilMesures::tour()
{
    // Zeroed on every turn, connected or not, so that a report covers only the last period.
    const float entree = processeur.picEntree.exchange(0.0f);
    const float echos = processeur.picEchos.exchange(0.0f);
    const double somme = processeur.sommeDucking.exchange(0.0);
    const std::int64_t n = processeur.nbDucking.exchange(0);

    if (!processeur.membre.connecte.load()) return;
    if (juce::Time::getMillisecondCounterHiRes() - processeur.dernierSonMs.load() >= SILENCE_MS) return;
    if (n <= 0) return; // no audio processed since the last turn

    processeur.membre.envoyer(korvane::reseau::objet({{"type", "mesures"},
                                                      {"entree", enDecibels(entree)},
                                                      {"echos", enDecibels(echos)},
                                                      {"ducking", somme / static_cast<double>(n)},
                                                      {"temps", processeur.moteur.tempsEffectifMs.load()},
                                                      {"tempo", processeur.tempoHote.load()}}));
}
