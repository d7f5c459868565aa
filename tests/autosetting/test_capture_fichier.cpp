// Auto's capture rule applied to a whole recording (the renderer's Auto mode): the same blocks are
// kept, the same six seconds at most, the same two seconds at least and the same failures as in
// the plug-in's listening pass.

#include "Capture.h"
#include "Signaux.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
namespace capture = korvane::autoreglage::capture;
constexpr double FS = 48000.0;

// `secondes` of a 1 kHz tone at `amplitude` starting at `debutS`, added to `b`.
void ton(juce::AudioBuffer<float>& b, double debutS, double secondes, float amplitude = 0.5f)
{
    signaux::ajouterSinus(b, FS, 1000.0, amplitude, debutS, debutS + secondes);
}

juce::AudioBuffer<float> silence(int canaux, double secondes)
{
    juce::AudioBuffer<float> b(canaux, signaux::enEchantillons(secondes, FS));
    b.clear();
    return b;
}
} // namespace

TEST(CaptureFichier, LaMemeRegleQueLEcoute)
{
    struct Cas
    {
        const char* nom;
        juce::AudioBuffer<float> son;
        double fs;
        int attendus; // samples captured, or -1 for a failure
        juce::String raison;
    };
    std::vector<Cas> cas;
    auto ajouter = [&](const char* nom, juce::AudioBuffer<float> son, int attendus, juce::String raison = {},
                       double fs = FS) {
        cas.push_back({nom, std::move(son), fs, attendus, raison});
    };

    auto b = silence(2, 1.0);
    ton(b, 0.0, 1.0);
    ajouter("1 s of sound", b, -1, capture::raisonRienEntendu());
    b = silence(2, 2.0);
    ton(b, 0.0, 2.0);
    ajouter("exactly 2 s", b, 96000);
    b = silence(1, 10.0);
    ton(b, 0.0, 10.0);
    ajouter("10 s, mono", b, 288000);
    b = silence(2, 5.5);
    ton(b, 0.0, 1.0);
    ton(b, 4.0, 1.5);
    // Blocks are kept whole: the first second ends 384 samples into a block, kept with its 128 quiet
    // samples; the last 1.5 s end with the file.
    ajouter("1 s, 3 s of silence, 1.5 s", b, 48128 + 72000);
    b = silence(2, 10.0);
    ton(b, 0.0, 10.0, 0.0003f); // -70 dBFS
    ajouter("10 s under -60 dBFS", b, -1, capture::raisonRienEntendu());
    // 562 full blocks leave room for 256 samples; much later one block is quiet in its first 256
    // samples and loud after them: its peak over the whole block counts, so it fills the capture.
    b = silence(1, 7.0);
    for (int i = 0; i < 562 * 512; ++i)
        b.setSample(0, i, 0.5f * static_cast<float>(std::sin(2.0 * signaux::PI * 1000.0 * i / FS)));
    b.setSample(0, 610 * 512 + 300, 0.5f);
    ajouter("a block loud past the room left", b, 288000);
    ajouter("unusable rate", silence(2, 3.0), -1, capture::raisonPasPret(), std::nan(""));

    for (const auto& c : cas)
    {
        juce::String raison;
        const auto enregistre = capture::enregistrer(c.son, c.fs, 512, raison);
        EXPECT_EQ(raison, c.raison) << c.nom;
        EXPECT_EQ(enregistre.getNumSamples(), std::max(0, c.attendus)) << c.nom;
        if (c.attendus > 0)
        {
            EXPECT_EQ(enregistre.getNumChannels(), c.son.getNumChannels()) << c.nom;
            EXPECT_EQ(enregistre.getSample(0, 1000), c.son.getSample(0, 1000)) << c.nom;
        }
    }
}

// The renderer with --auto on a file of one second of sound fails as the plug-in would, and on a
// longer one still proposes settings.
TEST(CaptureFichier, LeRenduAutoEchoueCommeLePlugin)
{
    auto ecrire = [](const juce::File& f, const juce::AudioBuffer<float>& son)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> w(
            wav.createWriterFor(new juce::FileOutputStream(f), FS, 2, 16, {}, 0));
        return w != nullptr && w->writeFromAudioSampleBuffer(son, 0, son.getNumSamples());
    };
    auto lancer = [](const juce::File& f, juce::String& sortie)
    {
        juce::ChildProcess p;
        if (!p.start(juce::StringArray{VASTELO_RENDU, f.getFullPathName(), "--auto", "--tempo", "98"}))
            return -1;
        sortie = p.readAllProcessOutput();
        p.waitForProcessToFinish(60000);
        return static_cast<int>(p.getExitCode());
    };

    const juce::TemporaryFile court(".wav"), long3s(".wav");
    ASSERT_TRUE(ecrire(court.getFile(), signaux::voix(2, FS, 1.0, 3.5, 0.3f, 0.02f)));
    ASSERT_TRUE(ecrire(long3s.getFile(), signaux::voix(2, FS, 3.0, 3.5, 0.3f, 0.02f)));

    juce::String sortie;
    EXPECT_EQ(lancer(court.getFile(), sortie), 2) << sortie;
    EXPECT_EQ(sortie.trim(), "vastelo-rendu : Auto : " + capture::raisonRienEntendu() + ".");

    EXPECT_EQ(lancer(long3s.getFile(), sortie), 0) << sortie;
    EXPECT_TRUE(sortie.contains("98 BPM")) << sortie;
}
