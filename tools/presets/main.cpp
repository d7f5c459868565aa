// vastelo-presets: writes the factory presets as LV2, VST3 and Audio Unit preset files.
//
//   vastelo-presets [--lv2 BUNDLE.lv2] [--vst3 DOSSIER] [--au DOSSIER]

#include "Formats.h"

#include <iostream>

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    juce::String erreur;
    bool ok = true;
    for (int i = 1; i + 1 < argc && ok; i += 2)
    {
        const juce::String option(argv[i]);
        const auto cible =
            juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[i + 1]));
        if (option == "--lv2")
            ok = formats::ecrireLv2(cible, erreur);
        else if (option == "--vst3")
            ok = formats::ecrireVst3(cible, erreur);
        else if (option == "--au")
            ok = formats::ecrireAu(cible, erreur);
        else
        {
            ok = false;
            erreur = "unknown option " + option;
        }
    }
    if (argc < 3 || argc % 2 == 0)
    {
        std::cerr << "usage: vastelo-presets [--lv2 BUNDLE.lv2] [--vst3 DIR] [--au DIR]\n";
        return 2;
    }
    if (!ok)
    {
        std::cerr << "vastelo-presets: " << erreur.toStdString() << "\n";
        return 1;
    }
    return 0;
}
