// The standalone application's window in French: the framework's translated texts get their French
// from our mappings, the texts it sets directly are replaced on its components, and every English
// text we translate still exists, word for word, in the framework we build with (a new framework
// version that rewords one would otherwise bring the English back silently).

#include "TextesFrancais.h"

#include <gtest/gtest.h>

namespace
{
TEST(TextesAutonome, LesTraductionsSeLisentDansLeFormatDuFramework)
{
    const juce::LocalisedStrings fr(autonome::traductionsFrancaises(), false);
    struct Cas
    {
        const char* anglais;
        const char* francais;
    };
    // An ellipsis, a no-break space before a colon, an apostrophe, the longest text.
    for (const auto c :
         {Cas{"Audio/MIDI Settings...", "Réglages audio et MIDI…"}, Cas{"Sample rate:", "Fréquence\u00a0:"},
          Cas{"Save current state...", "Enregistrer l'état actuel…"},
          Cas{"Resets the audio interface - sometimes needed after changing a device's properties "
              "in its custom control panel",
              "Réinitialise l'interface audio (parfois utile après un changement dans son panneau "
              "de configuration)"}})
        EXPECT_EQ(fr.translate(c.anglais), juce::String::fromUTF8(c.francais)) << c.anglais;
    EXPECT_EQ(fr.translate("Some other text"), "Some other text");
}

TEST(TextesAutonome, LesTextesDirectsSontRemplacesSurLesComposants)
{
    juce::Component fenetre;
    juce::Label banniere("notification", "Audio input is muted to avoid feedback loop");
    juce::TextButton reglages("Settings...");
    juce::ToggleButton couper("Mute audio input");
    juce::Label autre("autre", "Feedback");
    juce::ComboBox tailles; // as the audio settings list the buffer sizes, 256 chosen
    tailles.addItem("128 samples (2.7 ms)", 128);
    tailles.addItem("256 samples (5.3 ms)", 256);
    tailles.addItem("1024 samples (21.3 ms)", 1024);
    tailles.setSelectedId(256, juce::dontSendNotification);
    juce::ComboBox frequences;
    frequences.addItem("48000 Hz", 48000);
    juce::Component zone;
    fenetre.addChildComponent(zone);
    zone.addChildComponent(banniere);
    zone.addChildComponent(reglages);
    fenetre.addChildComponent(couper);
    fenetre.addChildComponent(autre);
    zone.addChildComponent(tailles);
    zone.addChildComponent(frequences);

    for (int passage = 0; passage < 2; ++passage) // a second pass changes nothing
    {
        autonome::franciser(fenetre);
        EXPECT_EQ(banniere.getText(),
                  juce::String::fromUTF8("L'entrée audio est coupée pour éviter un larsen"));
        EXPECT_EQ(reglages.getButtonText(), juce::String::fromUTF8("Réglages…"));
        EXPECT_EQ(couper.getButtonText(), juce::String::fromUTF8("Couper l'entrée audio"));
        EXPECT_EQ(autre.getText(), "Feedback");
        EXPECT_EQ(tailles.getItemText(0), juce::String::fromUTF8("128 échantillons (2,7\u00a0ms)"));
        EXPECT_EQ(tailles.getItemText(2), juce::String::fromUTF8("1024 échantillons (21,3\u00a0ms)"));
        EXPECT_EQ(tailles.getText(), juce::String::fromUTF8("256 échantillons (5,3\u00a0ms)")); // shown
        EXPECT_EQ(tailles.getSelectedId(), 256);
        EXPECT_EQ(frequences.getItemText(0), "48000 Hz");
    }
    for (const char* autreTexte :
         {"256 samples", "x samples (5.3 ms)", "256 samples (n/a ms)", "Sample rate:"})
        EXPECT_TRUE(autonome::francaisTailleTampon(autreTexte).isEmpty()) << autreTexte;
}

TEST(TextesAutonome, ChaqueTexteAnglaisExisteDansLeFramework)
{
    const juce::File modules(VASTELO_JUCE_MODULES);
    juce::String sources;
    for (const char* chemin : {"juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h",
                               "juce_audio_utils/gui/juce_AudioDeviceSelectorComponent.cpp",
                               "juce_gui_basics/widgets/juce_TextEditor.cpp",
                               "juce_gui_basics/filebrowser/juce_FileBrowserComponent.cpp",
                               "juce_gui_basics/filebrowser/juce_FileChooserDialogBox.cpp",
                               "juce_gui_basics/windows/juce_AlertWindow.cpp"})
    {
        const auto f = modules.getChildFile(chemin);
        ASSERT_TRUE(f.existsAsFile()) << f.getFullPathName();
        sources << f.loadFileAsString();
    }
    for (const auto& texte : autonome::textesAnglais())
        EXPECT_TRUE(sources.contains("\"" + texte + "\"")) << texte;
    // The pieces of a buffer size's text.
    EXPECT_TRUE(
        sources.contains("String (bs) + \" samples (\" + String (bs * 1000.0 / currentRate, 1) + \" ms)\""));
}
} // namespace
