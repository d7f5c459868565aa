// vastelo-presets: writes the factory presets as LV2, VST3 and Audio Unit preset files.
//
//   vastelo-presets [--lv2 BUNDLE.lv2] [--vst3 DOSSIER --module-vst3 BINAIRE] [--au DOSSIER]
//
// BINAIRE is the built VST3 plug-in's shared library (inside its .vst3 bundle), which writes the
// .vstpreset files' component state itself.

#include "Formats.h"

#include <iostream>
#include <map>

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    constexpr const char* usage =
        "usage: vastelo-presets [--lv2 BUNDLE.lv2] [--vst3 DIR --module-vst3 VST3_BINARY] [--au DIR]\n";
    if (argc < 3 || argc % 2 == 0)
    {
        std::cerr << usage;
        return 2;
    }
    std::map<juce::String, juce::File> options;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option(argv[i]);
        if (option != "--lv2" && option != "--vst3" && option != "--module-vst3" && option != "--au")
        {
            std::cerr << "vastelo-presets: unknown option " << option << "\n" << usage;
            return 2;
        }
        options[option] =
            juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[i + 1]));
    }
    if (options.count("--vst3") != options.count("--module-vst3"))
    {
        std::cerr << "vastelo-presets: --vst3 and --module-vst3 go together\n" << usage;
        return 2;
    }

    juce::String erreur;
    bool ok = true;
    if (ok && options.count("--lv2")) ok = formats::ecrireLv2(options["--lv2"], erreur);
    if (ok && options.count("--vst3"))
        ok = formats::ecrireVst3(options["--vst3"], options["--module-vst3"], erreur);
    if (ok && options.count("--au")) ok = formats::ecrireAu(options["--au"], erreur);
    if (!ok)
    {
        std::cerr << "vastelo-presets: " << erreur.toStdString() << "\n";
        return 1;
    }
    return 0;
}
