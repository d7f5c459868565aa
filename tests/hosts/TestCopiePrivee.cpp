// The plug-in's framework is its own: the built VST3 and LV2 binaries export none of the framework's
// symbols and take none from outside, so what the plug-in changes in it (its translations, for its
// French file dialogs) is never the host's, nor another plug-in's, even when the host is built on
// the same framework. The dynamic symbol tables, read with binutils' nm.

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

// The framework's own symbols. Template arguments of the standard library's symbols may name
// framework types: those stay the standard library's.
bool duFramework(const juce::String& nom)
{
    for (const char* debut : {"juce::", "typeinfo for juce::", "typeinfo name for juce::",
                              "vtable for juce::", "VTT for juce::", "guard variable for juce::", "juce_"})
        if (nom.startsWith(debut)) return true;
    return false;
}

TEST(CopiePrivee, LesBinairesDuPluginNExportentNiNImportentLeFramework)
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
                if (duFramework(n)) trouves.add(n);
            EXPECT_TRUE(trouves.isEmpty()) << genre << ": " << trouves.size() << " symbols of the framework, "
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
