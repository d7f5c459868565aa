#include "TextesFrancais.h"

#include "TextesDialogues.h"

namespace autonome
{
namespace
{

struct Paire
{
    const char* anglais;
    const char* francais; // UTF-8, with a no-break space before a colon and the typographic ellipsis
};

// Texts the framework passes through TRANS, as its window, audio settings and text fields write them.
constexpr Paire TRADUITS[] = {
    // The window's options menu and its state files.
    {"Audio/MIDI Settings...", "Réglages audio et MIDI…"},
    {"Audio/MIDI Settings", "Réglages audio et MIDI"},
    {"Save current state...", "Enregistrer l'état actuel…"},
    {"Save current state", "Enregistrer l'état actuel"},
    {"Load a saved state...", "Ouvrir un état enregistré…"},
    {"Load a saved state", "Ouvrir un état enregistré"},
    {"Reset to default state", "Revenir aux réglages par défaut"},
    {"Error whilst saving", "Erreur à l'enregistrement"},
    {"Couldn't write to the specified file!", "Impossible d'écrire dans ce fichier."},
    {"Error whilst loading", "Erreur à l'ouverture"},
    {"Couldn't read from the specified file!", "Impossible de lire ce fichier."},
    // The audio settings.
    {"Audio device type:", "Type de périphérique :"},
    {"Device:", "Périphérique :"},
    {"Output:", "Sortie :"},
    {"Input:", "Entrée :"},
    {"Sample rate:", "Fréquence :"},
    {"Audio buffer size:", "Taille du tampon :"},
    {"Active output channels:", "Canaux de sortie :"},
    {"Active input channels:", "Canaux d'entrée :"},
    {"Active MIDI inputs:", "Entrées MIDI :"},
    {"MIDI Output:", "Sortie MIDI :"},
    {"No MIDI inputs available", "Aucune entrée MIDI"},
    {"(no audio input channels found)", "(aucun canal d'entrée audio)"},
    {"(no audio output channels found)", "(aucun canal de sortie audio)"},
    {"Control Panel", "Panneau de configuration"},
    {"Opens the device's own control panel", "Ouvre le panneau de configuration du périphérique"},
    {"Reset Device", "Réinitialiser"},
    {"Resets the audio interface - sometimes needed after changing a device's properties in its custom "
     "control panel",
     "Réinitialise l'interface audio (parfois utile après un changement dans son panneau de "
     "configuration)"},
    {"Test", "Tester"},
    {"Plays a test tone", "Joue un son de test"},
    {"Show advanced settings...", "Afficher les réglages avancés…"},
    {"Error when trying to open audio device!", "Le périphérique audio ne s'ouvre pas."},
    {"none", "aucun"},
    // (A text field's context menu and the file dialogs: TextesDialogues.cpp, shared with the plug-in.)
};

// Texts the framework sets on its components without TRANS.
constexpr Paire DIRECTS[] = {
    {"Audio input is muted to avoid feedback loop", "L'entrée audio est coupée pour éviter un larsen"},
    {"Settings...", "Réglages…"},
    {"Unmute Input", "Rétablir l'entrée"},
    {"Feedback Loop:", "Larsen :"},
    {"Mute audio input", "Couper l'entrée audio"},
};

// The translation format quotes both sides; none of these texts holds a quote or a backslash.
juce::String entreFichier(const Paire& p)
{
    return "\"" + juce::String(p.anglais) + "\" = \"" + juce::String(juce::CharPointer_UTF8(p.francais)) +
           "\"\n";
}
} // namespace

juce::String traductionsFrancaises()
{
    juce::String texte = "language: French\ncountries: fr be ch ca lu\n\n";
    for (const auto& p : TRADUITS)
        texte << entreFichier(p);
    for (const auto& t : dialogues::traductions())
        texte << entreFichier({t.anglais, t.francais});
    return texte;
}

juce::StringArray textesAnglais()
{
    juce::StringArray textes;
    for (const auto& p : TRADUITS)
        textes.add(p.anglais);
    for (const auto& p : DIRECTS)
        textes.add(p.anglais);
    for (const auto& t : dialogues::traductions())
        textes.add(t.anglais);
    return textes;
}

void installerTraductions()
{
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(traductionsFrancaises(), false));
}

juce::String francaisDirect(const juce::String& anglais)
{
    for (const auto& p : DIRECTS)
        if (anglais == p.anglais) return juce::CharPointer_UTF8(p.francais);
    return {};
}

juce::String francaisTailleTampon(const juce::String& anglais)
{
    // "256 samples (5.3 ms)", as the audio settings write each buffer size.
    static const juce::String echantillons = " samples (", fin = " ms)";
    if (!anglais.endsWith(fin) || !anglais.contains(echantillons)) return {};
    const auto nombre = anglais.upToFirstOccurrenceOf(echantillons, false, false);
    const auto ms =
        anglais.fromFirstOccurrenceOf(echantillons, false, false).dropLastCharacters(fin.length());
    if (nombre.isEmpty() || !nombre.containsOnly("0123456789") || ms.isEmpty() ||
        !ms.containsOnly("0123456789."))
        return {};
    return nombre + juce::String::fromUTF8(" échantillons (") + ms.replaceCharacter('.', ',') +
           juce::String::fromUTF8("\u00a0ms)");
}

void franciser(juce::Component& racine)
{
    if (auto* etiquette = dynamic_cast<juce::Label*>(&racine))
    {
        const auto f = francaisDirect(etiquette->getText());
        if (f.isNotEmpty()) etiquette->setText(f, juce::dontSendNotification);
    }
    else if (auto* bouton = dynamic_cast<juce::Button*>(&racine))
    {
        const auto f = francaisDirect(bouton->getButtonText());
        if (f.isNotEmpty()) bouton->setButtonText(f);
    }
    else if (auto* liste = dynamic_cast<juce::ComboBox*>(&racine))
    {
        // The buffer sizes: rebuilt in English whenever the device changes, so looked at again each time.
        for (int i = 0; i < liste->getNumItems(); ++i)
        {
            const auto f = francaisTailleTampon(liste->getItemText(i));
            if (f.isEmpty()) continue;
            const int id = liste->getItemId(i);
            const bool choisie = liste->getSelectedId() == id;
            liste->changeItemText(id, f);
            if (choisie) liste->setSelectedId(id, juce::dontSendNotification); // shows the new text
        }
    }
    for (auto* enfant : racine.getChildren())
        franciser(*enfant);
}
} // namespace autonome
