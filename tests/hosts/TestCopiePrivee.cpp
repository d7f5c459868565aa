// The plug-in's framework is its own: the built VST3 and LV2 binaries export none of the framework's
// symbols and take none from outside, so what the plug-in changes in it (its translations, for its
// French file dialogs) is never the host's, nor another plug-in's, even when the host is built on
// the same framework; and our own code is not another build's of the plug-in. The dynamic symbol
// tables, read with binutils' nm.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
// nm's answer for a binary's dynamic symbols (`--defined-only` or `--undefined-only`), demangled;
// its error output in `erreur` when it fails.
juce::StringArray symboles(const juce::File& binaire, const char* genre, juce::String& erreur)
{
    juce::ChildProcess nm;
    if (!nm.start(juce::StringArray{"nm", "-D", "--demangle", genre, binaire.getFullPathName()}))
    {
        erreur = "nm did not start";
        return {};
    }
    const auto sortie = nm.readAllProcessOutput();
    if (nm.getExitCode() != 0) erreur = sortie;
    juce::StringArray noms;
    for (const auto& ligne : juce::StringArray::fromLines(sortie))
    {
        // "<address> <type> <name>", or "<type> <name>" for a wanted symbol.
        auto t = ligne.trim();
        if (t.indexOfChar(' ') > 1) t = t.fromFirstOccurrenceOf(" ", false, false).trimStart();
        if (const auto nom = t.fromFirstOccurrenceOf(" ", false, false).trimStart(); nom.isNotEmpty())
            noms.add(nom);
    }
    return noms;
}

// Symbols that must stay inside the binary: the framework's, and our own code's (the engine's
// `delai::`, the rest's `korvane::`). Two different builds of the plug-in in one host (a package's
// and an older per-user copy, a VST3 and an LV2 of other versions) would otherwise call into each
// other's code through the dynamic linker. Template arguments of the standard library's symbols may
// name such types: those stay the standard library's.
bool prive(const juce::String& nom)
{
    for (const char* avant :
         {"", "typeinfo for ", "typeinfo name for ", "vtable for ", "VTT for ", "guard variable for "})
        for (const char* espace : {"juce::", "delai::", "korvane::"})
            if (nom.startsWith(juce::String(avant) + espace)) return true;
    return nom.startsWith("juce_");
}

TEST(CopiePrivee, LesBinairesDuPluginNExportentNiNImportentLeFrameworkNiLeurPropreCode)
{
    for (const auto& binaire :
         {juce::File(VASTELO_VST3_BINAIRE), juce::File(VASTELO_LV2_BUNDLE).getChildFile("libVastelo.so")})
    {
        SCOPED_TRACE(binaire.getFullPathName().toStdString());
        ASSERT_TRUE(binaire.existsAsFile());
        for (const char* genre : {"--defined-only", "--undefined-only"})
        {
            juce::String erreur;
            const auto noms = symboles(binaire, genre, erreur);
            ASSERT_TRUE(erreur.isEmpty()) << erreur;
            juce::StringArray trouves;
            for (const auto& n : noms)
                if (prive(n)) trouves.add(n);
            EXPECT_TRUE(trouves.isEmpty())
                << genre << ": " << trouves.size() << " symbols of the framework or ours, "
                << trouves.joinIntoString("; ").substring(0, 2000);
            // The reading itself: the format's entry point is among the exported symbols.
            if (juce::String(genre) == "--defined-only")
            {
                EXPECT_TRUE(noms.contains("GetPluginFactory") || noms.contains("lv2_descriptor"))
                    << noms.joinIntoString("; ").substring(0, 2000);
            }
        }
    }
}
} // namespace
