#pragma once

// The framework's standalone plug-in window with one more item in its Options menu,
// « À propos de Vastelo… » (see APropos.h). The framework builds that menu in a private override;
// this window builds the same menu with the item added and hands the framework's items back to it.

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

// The framework's plug-in window, in the order its own application includes it.
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace autonome
{
class FenetreAutonome : public juce::StandaloneFilterWindow
{
  public:
    using juce::StandaloneFilterWindow::StandaloneFilterWindow;

  private:
    // The framework's items are 1 to 4 (audio settings, save, load, reset); ours follows.
    static constexpr int A_PROPOS = 100;

    // The Options button (the only button this window listens to).
    void buttonClicked(juce::Button*) override;
};
} // namespace autonome
