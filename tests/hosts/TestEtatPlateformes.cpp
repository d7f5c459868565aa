// A project moves between platforms with its settings: the state a VST3 host saves is the same
// bytes whether the plug-in runs on Linux or on Windows. The Linux build writes the state of a
// set of settings where VASTELO_ETAT_ECRIRE names; the Windows build, given that file as
// VASTELO_ETAT_REFERENCE, loads it into a new instance (every parameter then reads as typed) and
// saves the same settings itself: byte for byte the Linux state (scripts/windows.sh runs both).

#include "Hotes.h"

#include <gtest/gtest.h>

using hotes::Format;

namespace
{
struct Reglage
{
    const char* nom;
    const char* texte; // typed by the host
};
// Every parameter away from its default.
constexpr Reglage REGLAGES[] = {
    {"Sync", "Off"},    {"Note", "1/8"},      {"Rhythm", "Dotted"}, {"Time", "437.5"},    {"Feedback", "62"},
    {"Mode", "Stereo"}, {"High Cut", "5200"}, {"Low Cut", "240"},   {"Modulation", "18"}, {"Drive", "27"},
    {"Ducking", "44"},  {"Width", "73"},      {"Mix", "31"},        {"Output", "-4.5"}};

juce::MemoryBlock etatDe(const hotes::Instance& inst)
{
    juce::MemoryBlock etat;
    inst->getStateInformation(etat);
    return etat;
}

// The first differing byte, for the failure message.
juce::String premiereDifference(const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    const auto n = std::min(a.getSize(), b.getSize());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return "first difference at byte " + juce::String(static_cast<juce::int64>(i));
    return "sizes " + juce::String(static_cast<juce::int64>(a.getSize())) + " and " +
           juce::String(static_cast<juce::int64>(b.getSize()));
}

TEST(EtatPlateformes, LEtatEstLeMemeSurChaquePlateforme)
{
    auto source = hotes::charger(Format::vst3);
    ASSERT_NE(source.plugin, nullptr);
    for (const auto& r : REGLAGES)
        source.poserTexte(r.nom, r.texte);
    source.silence(2 * hotes::BLOC); // the plug-in receives host changes with the audio
    const auto etat = etatDe(source);

    const auto ecrire = juce::SystemStats::getEnvironmentVariable("VASTELO_ETAT_ECRIRE", {});
    if (ecrire.isNotEmpty())
    {
        ASSERT_TRUE(juce::File(ecrire).replaceWithData(etat.getData(), etat.getSize())) << ecrire;
    }

    const auto reference = juce::SystemStats::getEnvironmentVariable("VASTELO_ETAT_REFERENCE", {});
    if (reference.isEmpty())
        GTEST_SKIP() << "no state of another build to compare with (VASTELO_ETAT_REFERENCE)";
    juce::MemoryBlock autre;
    ASSERT_TRUE(juce::File(reference).loadFileAsData(autre)) << reference;

    // The other build's state, loaded as a host reopening a project does.
    auto copie = hotes::charger(Format::vst3);
    ASSERT_NE(copie.plugin, nullptr);
    copie->setStateInformation(autre.getData(), static_cast<int>(autre.getSize()));
    copie.silence(2 * hotes::BLOC);
    for (const auto& r : REGLAGES)
        EXPECT_EQ(copie.texte(r.nom), source.texte(r.nom)) << r.nom << " from the other build's state";

    EXPECT_TRUE(etat == autre) << "the state saved here (" << etat.getSize()
                               << " bytes) is not the other build's (" << autre.getSize()
                               << " bytes): " << premiereDifference(etat, autre);
    EXPECT_TRUE(etatDe(copie) == autre) << "the other build's state, loaded here, saves different bytes";
}
} // namespace
