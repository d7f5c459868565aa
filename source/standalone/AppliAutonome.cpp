// The standalone application: the framework's plug-in window and holder (audio device, settings
// dialog, saved state) under an application of our own, which differs from the framework's in two
// ways:
// - on a first run (no audio setup chosen yet) it opens a running JACK server's device, else the
//   framework's default one (see PeripheriqueDepart.h);
// - SIGTERM and SIGINT (a session ending, `kill`, Ctrl-C in a terminal) close it as its close
//   button does, and every way of quitting saves the plug-in's state, so the JACK client leaves
//   cleanly and nothing is lost. Windows asks a windowed program to quit with window messages:
//   the framework turns WM_QUERYENDSESSION (a session ending) into systemRequestedQuit and WM_CLOSE
//   on our window into its close button, and WM_CLOSE on the framework's hidden window (`taskkill`
//   without /F posts it to every window) sets the same flag as the signals (FermetureWindows.h);
//   a console's Ctrl-C never reaches a windowed program.
// - its window, audio settings and dialogs speak French, like the editor (see TextesFrancais.h);
//   its Options menu ends with « À propos de Vastelo… », which gives the version (FenetreAutonome.h).
// Its settings file is the framework's (~/.config/Vastelo.settings on Linux): the audio device the
// user chose, input muting, window position and the plug-in's state, kept between runs.

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

// The framework's plug-in window, in the order its own application includes it.
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "FenetreAutonome.h"
#include "FermetureWindows.h"
#include "PeripheriqueDepart.h"
#include "TextesDialogues.h"
#include "TextesFrancais.h"

#include <csignal>

namespace autonome
{
namespace
{
// Set by the signal handler, read by the message thread's timer: the only thing a handler may do.
volatile std::sig_atomic_t arretDemande = 0;

extern "C" void noterArret(int)
{
    arretDemande = 1;
}

juce::PropertiesFile::Options optionsReglages(const juce::String& nomAppli)
{
    juce::PropertiesFile::Options options;
    options.applicationName = nomAppli;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
#endif
    return options;
}
} // namespace

class AppliAutonome : public juce::JUCEApplication, private juce::Timer
{
  public:
    AppliAutonome() { proprietes.setStorageParameters(optionsReglages(getApplicationName())); }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8(JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String&) override
    {
        installerTraductions();
        // The framework's look, with the file dialogs' sizes and dates in French ("Enregistrer
        // l'état actuel…").
        juce::LookAndFeel::setDefaultLookAndFeel(&apparence);

#if !JUCE_WINDOWS
        // After the framework's own SIGINT handler (installed with the message loop), which only
        // stops the loop and would skip saving the plug-in's state.
        struct sigaction action = {};
        action.sa_handler = noterArret;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
#endif
        intercepterFermeture([] { noterArret(SIGTERM); });
        startTimer(100); // how often the flag and new windows are looked at: a tenth of a second

        auto* reglages = proprietes.getUserSettings();
        const auto dejaChoisi = reglages->getXmlValue("audioSetup") != nullptr;
        const auto depart = dejaChoisi ? juce::String() : peripheriqueDepart();

        fenetre = std::make_unique<FenetreAutonome>(
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
            reglages, false, depart);
        franciser(*fenetre);
        fenetre->setVisible(true);
    }

    void shutdown() override
    {
        stopTimer();
        if (fenetre != nullptr) fenetre->pluginHolder->savePluginState();
        // The window saves its position, the holder its audio setup, as they go.
        fenetre = nullptr;
        proprietes.saveIfNeeded();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    void systemRequestedQuit() override
    {
        if (fenetre != nullptr) fenetre->pluginHolder->savePluginState();

        // A dialog still open (audio settings, file chooser) is closed first, then quit is asked again.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay(100,
                                        []
                                        {
                                            if (auto* appli = juce::JUCEApplicationBase::getInstance())
                                                appli->systemRequestedQuit();
                                        });
        }
        else
        {
            quit();
        }
    }

  private:
    void timerCallback() override
    {
        // The windows' untranslated texts in French: a window just opened (the audio settings, a
        // message), or a list the audio settings rebuilt after a device change. A pass over a few dozen
        // components that changes nothing once everything is French.
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* f = juce::TopLevelWindow::getTopLevelWindow(i)) franciser(*f);

        if (arretDemande == 0) return;
        arretDemande = 0;
        systemRequestedQuit();
    }

    dialogues::LignesFrancaises<juce::LookAndFeel_V4> apparence; // outlives the windows
    juce::ApplicationProperties proprietes;
    std::unique_ptr<juce::StandaloneFilterWindow> fenetre;
};
} // namespace autonome

START_JUCE_APPLICATION(autonome::AppliAutonome)
