#include "Bundles.h"

#include <cstdlib>
#include <filesystem>

namespace hotes
{
namespace
{
std::string choisir(const char* variable, const char* construit)
{
    const char* valeur = std::getenv(variable);
    return valeur != nullptr && *valeur != '\0' ? std::string(valeur) : std::string(construit);
}
} // namespace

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
} // namespace hotes
