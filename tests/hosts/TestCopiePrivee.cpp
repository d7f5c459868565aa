// The plug-in's framework is its own: the built VST3 and LV2 binaries export their format's entry
// points and nothing else of their own (only the standard library's weak template copies), and take
// nothing of the framework from outside, so what the plug-in changes in it (its translations, for its
// French file dialogs) is never the host's, nor another plug-in's, even when the host is built on
// the same framework; and our own code is not another build's of the plug-in. The dynamic symbol
// tables, read with binutils' nm.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <regex>
#include <vector>

namespace
{
struct Symbole
{
    char genre;       // nm's letter: T a function, W a weak one, V a weak object, u a unique global, U wanted
    juce::String nom; // as the linker sees it (mangled, with its version after '@' when it has one)
};

// nm's answer for a binary's dynamic symbols (`--defined-only` or `--undefined-only`); its error
// output in `erreur` when it fails.
std::vector<Symbole> symboles(const juce::File& binaire, const char* quels, juce::String& erreur)
{
    juce::ChildProcess nm;
    if (!nm.start(juce::StringArray{"nm", "-D", quels, binaire.getFullPathName()}))
    {
        erreur = "nm did not start";
        return {};
    }
    const auto sortie = nm.readAllProcessOutput();
    if (nm.getExitCode() != 0) erreur = sortie;
    std::vector<Symbole> liste;
    for (const auto& ligne : juce::StringArray::fromLines(sortie))
    {
        // "<address> <letter> <name>", or "<letter> <name>" for a wanted symbol.
        auto mots = juce::StringArray::fromTokens(ligne, " ", "");
        mots.removeEmptyStrings();
        if (mots.size() >= 2 && mots[mots.size() - 2].length() == 1)
            liste.push_back({static_cast<char>(mots[mots.size() - 2][0]), mots[mots.size() - 1]});
    }
    return liste;
}

// The standard library's own scope, read from the mangled name: std:: (`St`, or one of its
// abbreviations: allocator, basic_string, string, istream, ostream, iostream) or __gnu_cxx::, as the
// outermost scope of a name, of a typeinfo, vtable or guard variable, or of a function's local static.
bool duStandard(const juce::String& nom)
{
    static const std::regex standard("^_Z(T[ISVT]|GV|Z)?N?[rVK]*(St|Sa|Sb|Ss|Si|So|Sd|9__gnu_cxx).*");
    return std::regex_match(nom.toStdString(), standard);
}

// What it may take from outside: C functions and objects of the system's libraries, and C++ symbols
// of the standard library alone (versioned GLIBCXX_ or CXXABI_ by libstdc++); never the framework's
// (the host's copy, or another plug-in's).
bool importPermis(const Symbole& s)
{
    const auto nom = s.nom.upToFirstOccurrenceOf("@", false, false);
    if (nom.startsWith("_Z")) return s.nom.contains("@GLIBCXX_") || s.nom.contains("@CXXABI_");
    return !nom.startsWith("juce_");
}

juce::String lisible(const juce::String& nom)
{
    int etat = 0;
    std::unique_ptr<char, decltype(&std::free)> clair(
        abi::__cxa_demangle(nom.upToFirstOccurrenceOf("@", false, false).toRawUTF8(), nullptr, nullptr,
                            &etat),
        &std::free);
    return etat == 0 && clair != nullptr ? juce::String(clair.get()) : nom;
}

// What a plug-in binary may export: the format's entry points, and the standard library's template
// instantiations and inline variables the compiler emits as weak or unique definitions, on the
// library's and the language's own types (the same code in every binary that has them). Anything
// else (the framework's symbols, any of our own code's, and a standard template instantiated on one
// of our or the framework's types, whose code follows that type's layout in that build) would let
// two builds of the plug-in in one host (a package's and an older per-user copy, a VST3 and an LV2 of
// other versions) call into each other's code through the dynamic linker. (Today the compiler gives
// such an instantiation the hidden visibility of its argument; this catches a change of that.)
// Our types are found by their namespaces; those of the global namespace would slip through.
bool exportPermis(const Symbole& s)
{
    static const juce::StringArray pointsDEntree{"GetPluginFactory", "ModuleEntry", "ModuleExit",
                                                 "lv2_descriptor", "lv2ui_descriptor"};
    if (s.genre == 'T') return pointsDEntree.contains(s.nom);
    if (!(s.genre == 'W' || s.genre == 'V' || s.genre == 'u') || !duStandard(s.nom)) return false;
    // Our code's top-level namespaces (source/), and the framework's.
    static const std::regex notre("(^|[^A-Za-z0-9_])(delai|korvane|juce|autonome|textes|zoom|saisie|"
                                  "dialogues|aides|acces|idx|pr)::");
    return !std::regex_search(lisible(s.nom).toStdString(), notre);
}

// The allow-list itself, on names as nm shows them.
TEST(CopiePrivee, SeulsLesPointsDEntreeEtLesCopiesStandardSurSesPropresTypesSontPermis)
{
    const struct
    {
        char genre;
        const char* nom;
        bool permis;
    } cas[] = {
        {'T', "GetPluginFactory", true},
        {'T', "lv2_descriptor", true},
        {'T', "_ZN5delai6Moteur8preparerEdi", false}, // our code
        {'W', "_ZN4juce6String7toUpperEv", false},    // the framework's
        {'W', "_ZNSt6vectorIiSaIiEE17_M_realloc_insertIJRKiEEEvN9__gnu_cxx17__normal_iteratorIPiS1_EEDpOT_",
         true},                                                               // std::vector<int>
        {'W', "_ZNSt6vectorIN5delai6FiltreESaIS1_EE9push_backERKS1_", false}, // std::vector<delai::Filtre>
        {'u', "_ZZNSt8ios_base4InitC4EvE6__refs", true},                      // a library's local static
        {'W', "_ZNSt10unique_ptrIN4juce9ComponentESt14default_deleteIS1_EED2Ev", false}, // on the framework's
        {'W', "_ZNSt6vectorIN8autonome4ZoneESaIS1_EE9push_backERKS1_", false},           // on another of ours
    };
    for (const auto& c : cas)
        EXPECT_EQ(exportPermis({c.genre, c.nom}), c.permis) << c.genre << " " << lisible(c.nom);
}

TEST(CopiePrivee, LesBinairesDuPluginNExportentQueLeursPointsDEntreeEtNImportentRienDuFramework)
{
    for (const auto& binaire :
         {juce::File(VASTELO_VST3_BINAIRE), juce::File(VASTELO_LV2_BUNDLE).getChildFile("libVastelo.so")})
    {
        SCOPED_TRACE(binaire.getFullPathName().toStdString());
        ASSERT_TRUE(binaire.existsAsFile());
        for (const bool exports : {true, false})
        {
            juce::String erreur;
            const auto liste = symboles(binaire, exports ? "--defined-only" : "--undefined-only", erreur);
            ASSERT_TRUE(erreur.isEmpty()) << erreur;
            juce::StringArray refuses;
            for (const auto& s : liste)
                if (!(exports ? exportPermis(s) : importPermis(s)))
                    refuses.add(juce::String::charToString(s.genre) + " " + lisible(s.nom));
            EXPECT_TRUE(refuses.isEmpty())
                << (exports ? "exported" : "imported") << ", not allowed: " << refuses.size() << " symbols, "
                << refuses.joinIntoString("; ").substring(0, 2000);
            // The reading itself: the format's entry point is among the exported symbols.
            if (exports)
            {
                EXPECT_TRUE(std::any_of(liste.begin(), liste.end(),
                                        [](const Symbole& s)
                                        { return s.nom == "GetPluginFactory" || s.nom == "lv2_descriptor"; }))
                    << liste.size() << " symbols read";
            }
        }
    }
}
} // namespace
