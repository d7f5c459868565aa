/*
 * Turns the command line into an `Options` value, or into a reason why it cannot. `lireOptions`
 * reads the arguments once from left to right: options fill their fields straight away, and
 * everything else is gathered as a file name, whose number is judged only after the loop, when it
 * is known whether `--auto` was given. Parameter texts are kept as pairs and not checked against
 * any parameter here. The help text is a constant beside it that the parser itself never prints.
 */
#include "Options.h"

// The `extern` declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be local to this file. `JucePlugin_VersionString` has to be a string
// literal, since it is joined to its neighbours at compile time.
const char* const USAGE =
    "usage : vastelo-rendu ENTREE [SORTIE.wav] [options]\n"
    "\n"
    "Passe le fichier ENTREE dans Vastelo et écrit le résultat, queue d'échos comprise, dans SORTIE.wav.\n"
    "\n"
    "  --param ID=VALEUR   règle un paramètre (unités du paramètre ; index ou nom pour note, rythme, mode ;\n"
    "                      on/off pour sync). IDs : sync note rythme temps feedback mode coupeHaut coupeBas\n"
    "                      modulation drive ducking largeur mix sortie\n"
    "  --tempo BPM         tempo du morceau (120 par défaut)\n"
    "  --preset NOM        part d'un réglage d'usine (son nom ou son identifiant, ex. rap-1-8-pointe) ;\n"
    "                      les --param passent après\n"
    "  --liste-presets     affiche les réglages d'usine et s'arrête\n"
    "  --auto              écoute les 6 premières secondes de son (il en faut au moins 2) et propose\n"
    "                      les réglages (Auto) ; avec SORTIE, rend le fichier avec ces réglages (les\n"
    "                      --param passent après)\n"
    "  --piste NOM         nom de la piste pour --auto (\"Lead Vox\", \"Basse\"…)\n"
    "  --json              avec --auto : la proposition en JSON\n"
    "  --sans-progression  pas de barre de progression\n"
    "  --version           affiche la version de Vastelo et s'arrête\n"
    "  --help, -h          affiche cette aide\n"
    "\n"
    "Vastelo " JucePlugin_VersionString ", Korvane.\n";

// An empty result has two meanings: help was asked for (`aide` true, `erreur` untouched) or the
// line is wrong (`aide` false, `erreur` filled). A caller has to look at `aide` to tell them
// apart.
std::optional<Options> lireOptions(int argc, char** argv, juce::String& erreur, bool& aide)
{
    Options o;
    std::vector<juce::String> positionnels;
    aide = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String a = juce::String::fromUTF8(argv[i]);
        // Takes the value after the current option and moves `i` onto it, so that the loop's own
        // `++i` steps past it: with `--tempo` at 1, the value is read at 2 and the loop resumes at
        // 3.
        auto suivant = [&](const char* option) -> std::optional<juce::String>
        {
            if (i + 1 >= argc)
            {
                erreur = juce::String("l'option ") + option + " attend une valeur";
                return std::nullopt;
            }
            return juce::String::fromUTF8(argv[++i]);
        };

        // Arguments are handled in order, so a mistake placed before `--help` is reported instead
        // of the help.
        if (a == "--help" || a == "-h")
        {
            aide = true;
            return std::nullopt;
        }
        if (a == "--param")
        {
            const auto v = suivant("--param");
            if (!v) return std::nullopt;
            if (!v->containsChar('='))
            {
                erreur = juce::String::fromUTF8("--param attend ID=VALEUR, pas « ") + *v +
                         juce::String::fromUTF8(" »");
                return std::nullopt;
            }
            // The cut is at the first `=`, so `a=b=c` gives `a` and `b=c`. Repeated IDs are all
            // kept, in the order typed.
            o.parametres.emplace_back(v->upToFirstOccurrenceOf("=", false, false).trim(),
                                      v->fromFirstOccurrenceOf("=", false, false).trim());
        }
        else if (a == "--tempo")
        {
            const auto v = suivant("--tempo");
            if (!v) return std::nullopt;
            const double t = v->getDoubleValue();
            // `getDoubleValue` would read `120abc` as 120, hence the character test, which also
            // refuses signs, exponents and a decimal comma. An empty value passes that test but
            // reads as 0 and fails the range.
            if (!v->trim().containsOnly("0123456789.") || !(t >= 1.0 && t <= 999.0))
            {
                erreur = juce::String::fromUTF8("tempo invalide : « ") + *v +
                         juce::String::fromUTF8(" » (un nombre de 1 à 999)");
                return std::nullopt;
            }
            o.tempo = t;
        }
        else if (a == "--auto")
            o.automatique = true;
        else if (a == "--version")
        {
            // Returning here skips the file name check below, so `--version` works alone; `entree`
            // and `sortie` stay empty.
            o.version = true;
            return o;
        }
        else if (a == "--liste-presets")
        {
            o.listePresets = true;
            return o;
        }
        else if (a == "--preset")
        {
            const auto v = suivant("--preset");
            if (!v) return std::nullopt;
            o.preset = v->trim();
        }
        else if (a == "--json")
            o.json = true;
        else if (a == "--sans-progression")
            o.progression = false;
        else if (a == "--piste")
        {
            const auto v = suivant("--piste");
            if (!v) return std::nullopt;
            o.piste = *v;
        }
        else if (a.startsWith("--"))
        {
            erreur = "option inconnue : " + a;
            return std::nullopt;
        }
        else
            positionnels.push_back(a);
    }

    // Two names are accepted with or without `--auto`, a single one only with it; none, or three
    // and more, is an error.
    if (positionnels.empty() || positionnels.size() > 2 || (positionnels.size() < 2 && !o.automatique))
    {
        erreur = positionnels.empty()
                     ? juce::String::fromUTF8("il manque le fichier d'entrée")
                     : juce::String::fromUTF8("il faut un fichier d'entrée et un fichier de sortie");
        return std::nullopt;
    }
    // An absolute path is kept as it is by `getChildFile`; a relative one is resolved from the
    // folder the command was started in.
    o.entree = juce::File::getCurrentWorkingDirectory().getChildFile(positionnels[0]);
    if (positionnels.size() == 2)
        o.sortie = juce::File::getCurrentWorkingDirectory().getChildFile(positionnels[1]);
    return o;
}
