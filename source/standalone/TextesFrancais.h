#pragma once

// The standalone application's window in French, like the editor inside it. The framework's
// plug-in window, its audio settings dialog, its file dialogs and its text fields are written in
// English: the texts they pass through the framework's translation (TRANS) get French mappings
// (with the file dialogs' texts the plug-in itself installs in its own copy of the framework, see
// TextesDialogues.h), and the few they set directly (the input-muting banner, its button, the
// muting switch of the settings dialog) are replaced on the components once they exist.

#include <juce_gui_basics/juce_gui_basics.h>

namespace autonome
{
// The framework's English texts and their French, in the framework's translation-file format.
juce::String traductionsFrancaises();

// Every English text this file translates, both kinds (to check them against the framework's sources).
juce::StringArray textesAnglais();

// Installs those as the framework's current translations (once, before any window is made).
void installerTraductions();

// The French of a text the framework sets without translation, or an empty string when there is none.
juce::String francaisDirect(const juce::String& anglais);

// The French of a buffer size as the audio settings list it ("256 samples (5.3 ms)" gives
// "256 échantillons (5,3 ms)"), or an empty string for any other text.
juce::String francaisTailleTampon(const juce::String& anglais);

// Replaces, in `racine` and everything inside it, the labels' and buttons' texts that
// francaisDirect knows and the buffer sizes of lists; anything else is left alone, and a second call
// changes nothing.
void franciser(juce::Component& racine);
} // namespace autonome
