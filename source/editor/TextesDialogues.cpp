/*
 * Turns the framework's English dialog texts into French and words the sizes, dates and folder
 * errors shown beside them. One table holds the pairs; the installer writes it out as
 * translation-file text, which the framework parses and then uses for its lookups. The size, date
 * and error functions use neither the table nor the installed translations, so they work in any
 * order.
 */
#include "TextesDialogues.h"

namespace dialogues
{
const std::vector<Traduction>& traductions()
{
    // Built on the first call, then shared by reference. Each English key must match the
    // framework's text exactly, or that text stays in English. FLNM must survive in the French:
    // the framework puts the file name in its place.
    static const std::vector<Traduction> t = {
        // The file browser.
        {"file:", "Nom\u00a0:"},
        {"Save", "Enregistrer"},
        {"Open", "Ouvrir"},
        {"Choose", "Choisir"},
        {"Go up to parent directory", "Dossier parent"},
        {"Home folder", "Dossier personnel"},
        {"Desktop", "Bureau"},
        {"Documents", "Documents"},
        {"Music", "Musique"},
        {"Pictures", "Images"},
        {"Hard Drive", "Disque"},
        {"CD/DVD drive", "Lecteur CD/DVD"},
        // The file dialog around it, its questions and its new folder.
        {"Cancel", "Annuler"},
        {"New Folder", "Nouveau dossier"},
        {"File already exists", "Ce fichier existe déjà"},
        {"There's already a file called: FLNM", "Il existe déjà un fichier «\u00a0FLNM\u00a0»."},
        {"Are you sure you want to overwrite it?", "Le remplacer\u00a0?"},
        {"Overwrite", "Remplacer"},
        {"Please enter the name for the folder", "Le nom du nouveau dossier\u00a0:"},
        {"Create Folder", "Créer le dossier"},
        {"Couldn't create the folder!",
         "Impossible de créer ce dossier\u00a0: essayez un autre nom ou un autre dossier."},
        // Message boxes.
        {"Yes", "Oui"},
        {"No", "Non"},
        // A text field's context menu (the file name's field).
        {"Cut", "Couper"},
        {"Copy", "Copier"},
        {"Paste", "Coller"},
        {"Delete", "Supprimer"},
        {"Select All", "Tout sélectionner"},
        {"Undo", "Annuler"},
        {"Redo", "Rétablir"},
    };
    return t;
}

void installer()
{
    // Also makes a second call do nothing, since the first one's mappings are then found here.
    if (juce::LocalisedStrings::getCurrentMappings() != nullptr) return;
    // The framework's translation-file format; none of these texts holds a quote or a backslash.
    juce::String texte = "language: French\ncountries: fr be ch ca lu\n\n";
    for (const auto& t : traductions())
        texte << "\"" << t.anglais << "\" = \"" << juce::String::fromUTF8(t.francais) << "\"\n";
    // The framework takes ownership and deletes the object; false keeps key matching
    // case-sensitive.
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(texte, false));
}

juce::String taille(juce::int64 octets)
{
    const auto espace = juce::String::fromUTF8("\u00a0"); // the number and its unit on one line
    // French puts 0 and 1 in the singular.
    if (octets < 1024) return juce::String(octets) + espace + (octets < 2 ? "octet" : "octets");
    const char* unites[] = {"Ko", "Mo", "Go", "To"};
    double v = static_cast<double>(octets) / 1024.0;
    int u = 0;
    // Stops at the last unit, so huge sizes stay in To. 1572864 bytes start as 1536 Ko, pass once
    // and give "1,5 Mo".
    while (v >= 1024.0 && u < 3)
    {
        v /= 1024.0;
        ++u;
    }
    return juce::String(v, 1).replaceCharacter('.', ',') + espace + unites[u];
}

juce::String dossierNonCree(const juce::File& voulu)
{
    const auto nom =
        juce::String::fromUTF8("«\u00a0") + voulu.getFileName() + juce::String::fromUTF8("\u00a0»");
    // Tested first because a name clash can occur in a writable folder too. An existing folder of
    // that name is not a file and falls through to the later messages.
    if (voulu.existsAsFile())
        return "Un fichier " + nom + juce::String::fromUTF8(" est déjà là\u00a0: choisissez un autre nom.");
    if (!voulu.getParentDirectory().hasWriteAccess())
        return juce::String::fromUTF8(
            "Vous ne pouvez pas écrire dans ce dossier\u00a0: choisissez-en un autre, votre dossier "
            "personnel par exemple.");
    return juce::String::fromUTF8("Impossible de créer ") + nom +
           juce::String::fromUTF8(" ici\u00a0: essayez un autre nom ou un autre dossier.");
}

juce::String date(const juce::Time& quand)
{
    // Local time, zero-padded on a 24-hour clock: 5 March 2026 at 9:07 gives "05/03/2026 09:07".
    return quand.formatted("%d/%m/%Y %H:%M");
}
} // namespace dialogues
