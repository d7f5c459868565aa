/*
 * Works out, as plain strings, where the bundles under test and the preset folder are, taking each
 * from the environment first and otherwise from a default. Outside Windows the defaults are paths
 * compiled in by the build; on Windows they are built from system folders at run time. Nothing is
 * cached or checked for existence, so each call reads the environment again and a caller may get a
 * path that leads nowhere.
 */
#include "Bundles.h"

#include <cstdlib>
#include <filesystem>

#if defined(_WIN32)
#include <juce_core/juce_core.h>
#endif

namespace hotes
{
#if !defined(_WIN32)
namespace
{
std::string choisir(const char* variable, const char* construit)
{
    // The pointer belongs to the environment, so the value is copied into a string before
    // returning.
    const char* valeur = std::getenv(variable);
    return valeur != nullptr && *valeur != '\0' ? std::string(valeur) : std::string(construit);
}
} // namespace
#endif

#if defined(_WIN32)
namespace
{
// (Windows gives the environment in UTF-16; the framework turns it into UTF-8.)
std::string choisir(const char* variable, const juce::File& defaut)
{
    return juce::SystemStats::getEnvironmentVariable(variable, defaut.getFullPathName()).toStdString();
}
} // namespace

std::string bundleVst3()
{
    // This variable names the 64-bit Common Files folder even when a 32-bit process reads it; the
    // literal path serves when it is not defined.
    const juce::File communs(
        juce::SystemStats::getEnvironmentVariable("CommonProgramW6432", "C:\\Program Files\\Common Files"));
    return choisir("VASTELO_VST3_BUNDLE", communs.getChildFile("VST3").getChildFile("Vastelo.vst3"));
}

std::string binaireVst3()
{
    return (juce::File(juce::String::fromUTF8(bundleVst3().c_str()))
                .getChildFile("Contents")
                .getChildFile("x86_64-win")
                .getChildFile("Vastelo.vst3"))
        .getFullPathName()
        .toStdString();
}

std::string bundleLv2()
{
    // Unlike the VST3 paths, this has no default folder: an unset variable gives an empty string.
    return juce::SystemStats::getEnvironmentVariable("VASTELO_LV2_BUNDLE", {}).toStdString();
}

std::string presetsVst3()
{
    const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    return choisir("VASTELO_VST3_PRESETS",
                   documents.getChildFile("VST3 Presets").getChildFile("Korvane").getChildFile("Vastelo"));
}
#else
std::string bundleVst3()
{
    // The built bundle: three folders above its shared object.
    const auto construit =
        std::filesystem::path(VASTELO_VST3_BINAIRE).parent_path().parent_path().parent_path();
    return choisir("VASTELO_VST3_BUNDLE", construit.c_str());
}

std::string binaireVst3()
{
    // The same place inside whichever bundle: Contents/<architecture>-linux/Vastelo.so.
    const std::filesystem::path binaire(VASTELO_VST3_BINAIRE);
    // Only the last two parts of the compiled path are kept, so a build path ending in
    // Contents/x86_64-linux/Vastelo.so is looked up under the same three names in an overriding
    // bundle.
    const auto interieur =
        std::filesystem::path("Contents") / binaire.parent_path().filename() / binaire.filename();
    return (std::filesystem::path(bundleVst3()) / interieur).string();
}

std::string bundleLv2()
{
    return choisir("VASTELO_LV2_BUNDLE", VASTELO_LV2_BUNDLE);
}

std::string presetsVst3()
{
    return choisir("VASTELO_VST3_PRESETS", VASTELO_PRESETS_VST3);
}
#endif
} // namespace hotes
