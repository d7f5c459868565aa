// vastelo-rendu: renders an audio file through Vastelo, as a host would, echo tail included.

#include "Options.h"
#include "Calcul.h"
#include "Capture.h"
#include "Presets.h"
#include "Rendu.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <iostream>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace
{
// Hands back the exit status 2 so that main can print and leave in one step with `return
// echec(...)`. The text goes to the error stream, which keeps standard output free for the results
// and the JSON.
int echec(const juce::String& message)
{
    std::cerr << "vastelo-rendu : " << message.toStdString() << "\n";
    return 2;
}

// Tests the error stream, where the bar is drawn, so redirecting standard output to a file doesn't
// hide the bar.
bool surTerminal()
{
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

// A bar on the error stream, redrawn in place; only on a terminal and for files longer than 20 s.
struct Barre
{
    bool active = false;
    // Last percentage drawn; -1 matches no real value, so 0 % still gets drawn.
    int dernier = -1;

    void operator()(double x)
    {
        if (!active) return;
        // Truncated, not rounded: x = 0.509 gives 50, then 50 * 40 / 100 = 20, so 20 '#' and 20
        // '.'. x has to stay within 0 to 1, since both lengths are cast to an unsigned type.
        const int pct = static_cast<int>(x * 100.0);
        if (pct == dernier) return;
        dernier = pct;
        const int plein = pct * 40 / 100;
        // The carriage return overwrites the previous bar. The newline comes only at 100 %, and
        // once, because a repeated percentage has already returned above.
        std::cerr << "\r[" << std::string(static_cast<size_t>(plein), '#')
                  << std::string(static_cast<size_t>(40 - plein), '.') << "] " << pct << " %"
                  << (pct >= 100 ? "\n" : "") << std::flush;
    }
};
} // namespace

int main(int argc, char** argv)
{
    // Declared first so that JUCE is set up before the processor exists and shut down after it is
    // destroyed.
    juce::ScopedJuceInitialiser_GUI framework;

    juce::String erreur;
    bool aide = false;
    const auto options = lireOptions(argc, argv, erreur, aide);
    // Tested before the missing options, so a request for help exits with 0 whatever else was
    // parsed.
    if (aide)
    {
        std::cout << USAGE;
        return 0;
    }
    if (!options)
    {
        std::cerr << "vastelo-rendu : " << erreur.toStdString() << "\n\n" << USAGE;
        return 2;
    }

    if (options->version)
    {
        // The product's version (the VERSION file, through the build), as the plug-ins report it.
        std::cout << "vastelo-rendu (Vastelo) " << JucePlugin_VersionString << "\n";
        return 0;
    }

    namespace pr = korvane::presets;
    if (options->listePresets)
    {
        for (const auto& p : pr::usine())
            std::cout << pr::identifiant(p.nom).paddedRight(' ', 26).toStdString() << p.nom.toStdString()
                      << " : " << p.description.toStdString() << "\n";
        return 0;
    }
    const pr::Preset* preset = nullptr;
    if (options->preset.isNotEmpty())
    {
        // Accepts the displayed name in any case, or its identifier. The loop runs to the end, so
        // the last match would win.
        for (const auto& p : pr::usine())
            if (p.nom.equalsIgnoreCase(options->preset) ||
                pr::identifiant(p.nom) == options->preset.toLowerCase())
                preset = &p;
        if (preset == nullptr)
            return echec(juce::String::fromUTF8("réglage d'usine inconnu : « ") + options->preset +
                         juce::String::fromUTF8(" » (voir --liste-presets)"));
    }

    juce::AudioBuffer<float> son;
    double frequence = 0.0;
    if (!rendu::lire(options->entree, son, frequence, erreur)) return echec(erreur);

    DelaiProcessor processeur;
    // The 120 is only a filler: without a tempo option the play head is never attached, and Auto
    // below receives 0 instead.
    rendu::TeteFixe tete(options->tempo.value_or(120.0));
    if (options->tempo) processeur.setPlayHead(&tete);

    // Settings are layered: preset first, then Auto, then explicit parameters, each able to
    // override the one before.
    if (preset != nullptr) pr::appliquer(processeur.etat, preset->valeurs);

    if (options->automatique)
    {
        // Auto, as the plug-in runs it: the file plays through the listening pass's own capture rule
        // (blocks under -60 dBFS skipped, six seconds at most, two at least), then the calculation
        // (0 = tempo unknown).
        juce::String raison;
        const auto capture = korvane::autoreglage::capture::enregistrer(son, frequence, rendu::BLOC, raison);
        if (raison.isNotEmpty()) return echec("Auto : " + raison + ".");
        const auto resultat = delai::autodelai::calculer(capture, frequence, options->piste.trim(),
                                                         options->tempo.value_or(0.0));
        if (resultat.erreur.isNotEmpty()) return echec("Auto : " + resultat.erreur + ".");

        if (options->json)
        {
            // Reference-counted: the juce::var built around each object takes ownership, so
            // neither is deleted by hand.
            auto* racine = new juce::DynamicObject();
            racine->setProperty("resume", resultat.resume);
            auto* reglages = new juce::DynamicObject();
            for (const auto& [id, valeur] : resultat.reglages)
                reglages->setProperty(id, valeur);
            racine->setProperty("reglages", juce::var(reglages));
            std::cout << juce::JSON::toString(juce::var(racine), false).toStdString() << "\n";
        }
        else
        {
            std::cout << resultat.resume.toStdString() << "\n";
            for (const auto& [id, valeur] : resultat.reglages)
                std::cout << "  " << id.paddedRight(' ', 11).toStdString()
                          << juce::String(valeur).toStdString() << "\n";
        }

        // Auto's values pass as text through the same function as the command-line parameters; the
        // first refusal stops the run before any audio is written.
        for (const auto& [id, valeur] : resultat.reglages)
            if (!rendu::regler(processeur, id, juce::String(valeur), erreur)) return echec(erreur);
    }

    for (const auto& [id, valeur] : options->parametres)
        if (!rendu::regler(processeur, id, valeur, erreur)) return echec(erreur);

    // Without an output file the run ends here, after the settings have been checked and any Auto
    // result printed.
    if (options->sortie == juce::File()) return 0;

    Barre barre;
    // Strictly longer than 20 s: at 48000 Hz, 960000 samples show no bar and 960001 do.
    barre.active = options->progression && surTerminal() && son.getNumSamples() > 20.0 * frequence;
    // std::ref passes this very bar, not a copy, so its last percentage is kept in one place.
    const auto resultat = rendu::traiter(processeur, son, frequence, std::ref(barre));
    processeur.setPlayHead(nullptr);

    if (!rendu::ecrire(options->sortie, resultat, frequence, erreur)) return echec(erreur);

    // Durations are samples over rate, so 480000 at 48000 Hz prints 10.00. The peak covers all
    // channels and the tail: a gain of 0.5 prints -6.0, and silence prints JUCE's floor of -100.0.
    std::cout << options->sortie.getFullPathName() << " : "
              << juce::String(resultat.getNumSamples() / frequence, 2) << " s ("
              << juce::String(son.getNumSamples() / frequence, 2) << " s de son + la queue d'échos), crête "
              << juce::String(
                     juce::Decibels::gainToDecibels(resultat.getMagnitude(0, resultat.getNumSamples())), 1)
              << " dBFS\n";
    return 0;
}
