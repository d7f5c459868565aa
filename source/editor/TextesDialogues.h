#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The framework's file dialogs in French: the texts its file browser, file dialog, message boxes and
// text fields pass through its translation (TRANS), and the sizes and dates its file list writes.
//
// A plug-in shares its host's process: it installs these as the framework's translations only
// because the framework it installs them in is its own. Each plug-in binary links its own static
// copy of the framework and exports none of its symbols (the host tests check the built VST3 and
// LV2 binaries), so neither a host nor another plug-in ever sees the plug-in's translations, and the
// plug-in never sees theirs.
namespace dialogues
{
struct Traduction
{
    const char* anglais;
    const char* francais; // UTF-8, a no-break space before a colon or a question mark
};

// The English texts, as the framework writes them, and their French.
const std::vector<Traduction>& traductions();

// Installs them as the framework's translations when none are installed (a plug-in's own copy of
// the framework); translations already installed stay (the standalone application's, which
// include these).
void installer();

// A file's size and modification date as the file list shows them: "1 octet", "712 octets",
// "1,4 Ko"; "12/03/2026 10:15".
juce::String taille(juce::int64 octets);
juce::String date(const juce::Time& quand);

// Why the folder `voulu` could not be made, and what to do instead, in a sentence: a file already
// has its name, the folder it goes in cannot be written to, or (the system's own reasons) another
// name or place.
juce::String dossierNonCree(const juce::File& voulu);

// One of the framework's looks with the file list's sizes and dates in French.
template <class Apparence> class LignesFrancaises : public Apparence
{
  public:
    using Apparence::Apparence;

    void drawFileBrowserRow(juce::Graphics& g, int largeur, int hauteur, const juce::File& fichier,
                            const juce::String& nom, juce::Image* icone, const juce::String& texteTaille,
                            const juce::String& texteDate, bool dossier, bool choisi, int index,
                            juce::DirectoryContentsDisplayComponent& liste) override
    {
        // The framework writes them only for a file (not a folder) it has read: the same here.
        Apparence::drawFileBrowserRow(g, largeur, hauteur, fichier, nom, icone,
                                      texteTaille.isEmpty() ? juce::String() : taille(fichier.getSize()),
                                      texteDate.isEmpty() ? juce::String()
                                                          : date(fichier.getLastModificationTime()),
                                      dossier, choisi, index, liste);
    }
};
} // namespace dialogues
