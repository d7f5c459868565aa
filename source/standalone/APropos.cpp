/*
 * Builds the French title and body of a message box, then shows them in a JUCE alert; the two text
 * functions keep no state and work without opening it.
 */
#include "APropos.h"

namespace autonome
{
juce::String titreAPropos()
{
    return juce::String::fromUTF8("À propos de Vastelo");
}

juce::String texteAPropos(const juce::String& version)
{
    // Pieces with non-ASCII characters go through fromUTF8, because juce::String expects a plain
    // char literal to be ASCII. The JUCE numbers are macros fixed at compile time.
    return "Vastelo " + version + juce::String::fromUTF8(" \u2014 Korvane\n") +
           juce::String::fromUTF8("Des échos calés sur le tempo, pour les voix et les leads.\n\n"
                                  "Logiciel libre sous licence GNU GPL version 3\u00a0: vous pouvez le "
                                  "redistribuer et le modifier selon ses termes. Il est fourni sans "
                                  "aucune garantie.\n\n"
                                  "Construit avec JUCE ") +
           juce::String(JUCE_MAJOR_VERSION) + "." + juce::String(JUCE_MINOR_VERSION) + "." +
           juce::String(JUCE_BUILDNUMBER) + ".";
}

void montrerAPropos(juce::Component* parent, const juce::String& version)
{
    // Returns at once instead of blocking the message thread; with a null callback, nothing is
    // told when the box closes.
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::NoIcon)
                                     .withTitle(titreAPropos())
                                     .withMessage(texteAPropos(version))
                                     .withButton("OK")
                                     .withAssociatedComponent(parent),
                                 nullptr);
}
} // namespace autonome
