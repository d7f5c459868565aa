// The command-line tools and the other test suites build the processor without the link: with an
// analyser listening on the very port they would search first, a render and a test run connect
// to nothing and send nothing.

#include "OutilsLien.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// One second of a 440 Hz tone at -6 dBFS, 48 kHz mono, as a WAV file.
void ecrireSon(const juce::File& fichier)
{
    juce::AudioBuffer<float> son(1, 48000);
    for (int i = 0; i < son.getNumSamples(); ++i)
        son.setSample(
            0, i,
            0.5f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * i / 48000.0)));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> ecrivain(
        wav.createWriterFor(new juce::FileOutputStream(fichier), 48000.0, 1, 16, {}, 0));
    ASSERT_NE(ecrivain, nullptr);
    ecrivain->writeFromAudioSampleBuffer(son, 0, son.getNumSamples());
}

// Runs a program to its end while the message loop (and so the analyser) keeps running.
int executer(const juce::StringArray& commande, juce::String& sortie)
{
    juce::ChildProcess processus;
    if (!processus.start(commande)) return -1;
    while (processus.isRunning())
        lien::patienter(20);
    sortie = processus.readAllProcessOutput();
    return static_cast<int>(processus.getExitCode());
}
} // namespace

TEST(SansLien, UnRenduEtUneSuiteDeTestsNEnvoientRienALAnalyseur)
{
    // The children inherit "KORVANE_PORT_ESSAI" (set to lien::portBase() for this process), so a
    // processor with the link would find this analyser on its very first try.
    AnalyserServer analyseur;
    ASSERT_TRUE(analyseur.start(lien::portBase()));
    int connexions = 0;
    analyseur.onConnection = [&connexions](int, bool connectee) { connexions += connectee ? 1 : 0; };

    const juce::TemporaryFile entree(".wav"), sortieWav(".wav");
    ecrireSon(entree.getFile());

    struct Cas
    {
        const char* nom;
        juce::StringArray commande;
    };
    const Cas cas[] = {
        {"vastelo-rendu",
         {VASTELO_RENDU, entree.getFile().getFullPathName(), sortieWav.getFile().getFullPathName()}},
        {"tests_processeur", {VASTELO_TESTS_PROCESSEUR, "--gtest_filter=Tempo.*:Mesures.*:Contournement.*"}},
    };
    for (const auto& c : cas)
    {
        juce::String sortie;
        EXPECT_EQ(executer(c.commande, sortie), 0) << c.nom << "\n" << sortie;
    }
    EXPECT_TRUE(sortieWav.getFile().getSize() > 48000) << "the render wrote nothing";

    lien::patienter(300); // late callbacks of a connection, if any
    EXPECT_EQ(connexions, 0);
    EXPECT_TRUE(analyseur.received().empty())
        << analyseur.received().size() << " messages, the first "
        << juce::JSON::toString(analyseur.received().front().message, true);
    analyseur.stop();
}
