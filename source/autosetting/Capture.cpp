/*
 * Decides which samples of the playing sound are kept for the calculation. `copier` handles one
 * block and holds no position: the caller adds the returned count to its own, as `Auto::ecouter`
 * does live and `enregistrer` does over a whole recording. `capacite` and `minimum` set the bounds
 * of a pass, at 44100 Hz 264600 and 88200 samples.
 */
#include "Capture.h"

#include <cmath>
#include <limits>

namespace korvane::autoreglage::capture
{
int capacite(double sampleRate) noexcept
{
    const double taille = std::ceil(DUREE_S * sampleRate); // NaN stays NaN and fails both tests
    return (taille >= 1.0 && taille <= std::numeric_limits<int>::max()) ? static_cast<int>(taille) : 0;
}

int minimum(double sampleRate) noexcept
{
    const double n = MINIMUM_S * sampleRate;
    // Written as a negation so that NaN returns 0 as well, before the cast.
    if (!(n >= 0.0)) return 0;
    return n < std::numeric_limits<int>::max() ? static_cast<int>(n) : std::numeric_limits<int>::max();
}

int copier(const juce::AudioBuffer<float>& bloc, juce::AudioBuffer<float>& enregistrement,
           int position) noexcept
{
    const int longueur = bloc.getNumSamples();
    const int canauxBloc = bloc.getNumChannels();
    const int place = enregistrement.getNumSamples() - position;
    if (canauxBloc < 1 || longueur < 1 || place < 1 || bloc.hasBeenCleared()) return 0;
    // The block is kept or dropped whole: one loud sample keeps its quiet parts too, and after a
    // dropped block the next loud one is joined directly to the last.
    if (bloc.getMagnitude(0, longueur) < SEUIL) return 0;

    const int n = std::min(longueur, place);
    for (int c = 0; c < enregistrement.getNumChannels(); ++c)
        juce::FloatVectorOperations::copy(enregistrement.getWritePointer(c, position),
                                          bloc.getReadPointer(std::min(c, canauxBloc - 1)), n);
    return n;
}

juce::String raisonRienEntendu()
{
    return juce::String::fromUTF8(
        "je n'ai rien entendu : lance la lecture d'un passage où ta piste joue, puis clique sur Auto");
}

juce::String raisonPasPret()
{
    return juce::String::fromUTF8("le plugin n'est pas encore prêt : relance la lecture");
}

juce::AudioBuffer<float> enregistrer(const juce::AudioBuffer<float>& son, double sampleRate, int bloc,
                                     juce::String& raison)
{
    const int canaux = juce::jlimit(1, 2, son.getNumChannels());
    juce::AudioBuffer<float> enregistrement(canaux, capacite(sampleRate));
    if (enregistrement.getNumSamples() < 1)
    {
        raison = raisonPasPret();
        return {};
    }

    // A step below 1 would keep the loop from advancing.
    bloc = std::max(1, bloc);
    int ecrits = 0;
    for (int debut = 0; debut < son.getNumSamples() && ecrits < enregistrement.getNumSamples(); debut += bloc)
    {
        const int n = std::min(bloc, son.getNumSamples() - debut);
        // The view shares the samples of `son` without copying them; `copier` only reads it, which
        // makes the const_cast acceptable.
        const juce::AudioBuffer<float> vue(const_cast<float* const*>(son.getArrayOfReadPointers()),
                                           son.getNumChannels(), debut, n);
        ecrits += copier(vue, enregistrement, ecrits);
    }
    if (ecrits < minimum(sampleRate))
    {
        raison = raisonRienEntendu();
        return {};
    }
    // `true` keeps the recorded samples while the unused end is cut off.
    enregistrement.setSize(canaux, ecrits, true);
    return enregistrement;
}
} // namespace korvane::autoreglage::capture
