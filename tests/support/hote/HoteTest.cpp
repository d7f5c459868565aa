/*
 * Plays the host's part for an audio processor under test: it attaches its own play head, sets
 * buses and rate, then feeds a signal through in place, block by block. The play head is read by
 * the processor during a block and advanced after it, so its position carries over from one
 * processing call to the next. Layout comes before preparation, which reads the channel counts,
 * and preparation before processing, which takes its width from them. The processor is held by
 * reference and must outlive the host.
 */
#include "HoteTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace hote
{
juce::Optional<juce::AudioPlayHead::PositionInfo> TeteLecture::getPosition() const
{
    // An empty result means no position at all, while the tests below leave out just the tempo or
    // the sample time from a valid position.
    if (sansPosition || (seulementAuxChangements && !change)) return {};
    PositionInfo info;
    if (tempo.has_value()) info.setBpm(*tempo);
    info.setIsPlaying(enLecture);
    if (echantillon.has_value()) info.setTimeInSamples(*echantillon);
    return info;
}

void TeteLecture::deplacer(std::int64_t position, bool lecture)
{
    echantillon = position;
    enLecture = lecture;
    change = true;
}

void TeteLecture::avancer(int n)
{
    if (enLecture && echantillon.has_value()) *echantillon += n;
    // Cleared even when stopped: with seulementAuxChangements, one block sees the position after a
    // move and later blocks get none.
    change = false;
}

HoteTest::HoteTest(juce::AudioProcessor& p) : processeur(p)
{
    processeur.setPlayHead(&tete);
}

HoteTest::~HoteTest()
{
    // The play head is a member of this object, so the processor must let go of the pointer before
    // it is destroyed.
    processeur.releaseResources();
    processeur.setPlayHead(nullptr);
}

bool HoteTest::disposer(int canaux)
{
    // Any count other than 1 gives stereo.
    const auto ensemble = canaux == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout disposition;
    disposition.inputBuses.add(ensemble);
    disposition.outputBuses.add(ensemble);
    return processeur.setBusesLayout(disposition);
}

void HoteTest::preparer(double f, int taille)
{
    frequence = f;
    tailleBloc = taille;
    processeur.setRateAndBufferSizeDetails(f, taille);
    processeur.prepareToPlay(f, taille);
    // Processing uses this buffer just for its channel count; the samples stay in the caller's
    // signal.
    bloc.setSize(std::max(processeur.getTotalNumInputChannels(), processeur.getTotalNumOutputChannels()),
                 std::max(1, taille));
}

void HoteTest::traiter(juce::AudioBuffer<float>& signal, std::vector<int> tailles,
                       const std::function<bool(int)>& contourne)
{
    if (tailles.empty()) tailles.push_back(tailleBloc);
    const int canaux = signal.getNumChannels();
    const int largeur = bloc.getNumChannels();
    int numero = 0;
    for (int debut = 0; debut < signal.getNumSamples(); ++numero)
    {
        // Sizes {64, 100} over 200 samples give blocks of 64, 100 and 36: the cycle returns to 64,
        // cut to what remains. Sizes must be positive for the loop to advance.
        const int n =
            std::min(tailles[static_cast<size_t>(numero) % tailles.size()], signal.getNumSamples() - debut);
        // A host hands the processor a buffer that points at its own memory, as many channels as
        // the bus is wide: referring to the signal in place does the same.
        // (A fixed array: the host side allocates nothing per block either, so that allocation
        // counts taken around this call belong to the processor.)
        std::array<float*, 8> pointeurs{};
        for (int c = 0; c < std::min(largeur, 8); ++c)
            pointeurs[static_cast<size_t>(c)] = c < canaux ? signal.getWritePointer(c, debut) : nullptr;
        juce::AudioBuffer<float> vue(pointeurs.data(), std::min({largeur, canaux, 8}), n);
        // Events the processor wrote in one block must not come back as input in the next.
        midi.clear();
        if (contourne && contourne(numero))
            processeur.processBlockBypassed(vue, midi);
        else
            processeur.processBlock(vue, midi);
        tete.avancer(n);
        debut += n;
    }
}

void HoteTest::regler(const juce::String& id, float valeur)
{
    for (auto* p : processeur.getParameters())
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*>(p); r != nullptr && r->getParameterID() == id)
        {
            r->beginChangeGesture();
            // The parameter takes a 0 to 1 value, so the value in units is converted first.
            r->setValueNotifyingHost(r->convertTo0to1(valeur));
            r->endChangeGesture();
            return;
        }
    ADD_FAILURE() << "no parameter " << id;
}

float HoteTest::lire(const juce::String& id) const
{
    for (auto* p : processeur.getParameters())
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*>(p); r != nullptr && r->getParameterID() == id)
            return r->convertFrom0to1(r->getValue());
    ADD_FAILURE() << "no parameter " << id;
    // NaN equals nothing, so an equality check on a missing parameter fails as well.
    return std::nanf("");
}

juce::MemoryBlock HoteTest::sauver()
{
    juce::MemoryBlock etat;
    processeur.getStateInformation(etat);
    return etat;
}

void HoteTest::restaurer(const juce::MemoryBlock& b)
{
    processeur.setStateInformation(b.getData(), static_cast<int>(b.getSize()));
}

void HoteTest::nommerPiste(const juce::String& nom)
{
    juce::AudioProcessor::TrackProperties proprietes;
    proprietes.name = nom;
    processeur.updateTrackProperties(proprietes);
}

juce::AudioBuffer<float> silence(int canaux, int echantillons)
{
    juce::AudioBuffer<float> b(canaux, echantillons);
    b.clear();
    return b;
}

juce::AudioBuffer<float> impulsion(int canaux, int echantillons, int position, float amplitude)
{
    // The position must lie within 0 to echantillons - 1.
    auto b = silence(canaux, echantillons);
    for (int c = 0; c < canaux; ++c)
        b.setSample(c, position, amplitude);
    return b;
}

juce::AudioBuffer<float> sinus(int canaux, int echantillons, double frequence, double hertz, float amplitude)
{
    juce::AudioBuffer<float> b(canaux, echantillons);
    for (int i = 0; i < echantillons; ++i)
    {
        // The phase is computed afresh from i in double, so no rounding error builds up. At 48000
        // Hz, a 12000 Hz tone gives about 0, amplitude, 0, -amplitude.
        const auto v = static_cast<float>(
            amplitude * std::sin(2.0 * juce::MathConstants<double>::pi * hertz * i / frequence));
        for (int c = 0; c < canaux; ++c)
            b.setSample(c, i, v);
    }
    return b;
}
} // namespace hote
