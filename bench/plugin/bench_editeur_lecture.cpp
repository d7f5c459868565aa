// The editor's cost while audio plays: the editor in a real window (it needs a display, e.g.
// `xvfb-run -a -s "-screen 0 1280x800x24" build/bench/vastelo_bench --benchmark_filter=editeurEnLecture`),
// a thread feeding the processor a voice-like signal in real time so that the live display scrolls
// at its 30 Hz, and the message loop run for 10 s. Reported: the message thread's CPU time as a
// percentage of one core (everything the editor costs there: timer, painting, the window system's
// copies), the number of paints per second and the pixels each one covers. It stops the process's
// message loop when done, so it runs last and once.

#include "PluginEditor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#if JUCE_LINUX
#include <X11/Xlib.h>
#endif

namespace
{
double tempsProcesseurFil()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The window's content: the editor, and a count of every paint the window system asks for (the
// frame's paintOverChildren runs once per painted region, whatever child needed it).
class Cadre : public juce::Component
{
  public:
    void paintOverChildren(juce::Graphics& g) override
    {
        ++peintures;
        pixels += static_cast<double>(g.getClipBounds().getWidth()) * g.getClipBounds().getHeight();
    }
    void resized() override
    {
        if (auto* e = getChildComponent(0)) e->setBounds(getLocalBounds());
    }
    long peintures = 0;
    double pixels = 0.0;
};

// A sung phrase: a 180 Hz voice with a few harmonics and a slow vibrato, in syllables of 180 ms
// every 250 ms, phrases of 2 s separated by 0.5 s of silence.
float voix(long n, double fs)
{
    const double t = static_cast<double>(n) / fs;
    const double phrase = std::fmod(t, 2.5);
    if (phrase >= 2.0) return 0.0f;
    const double syllabe = std::fmod(phrase, 0.25);
    const double env = syllabe < 0.18 ? std::sin(juce::MathConstants<double>::pi * syllabe / 0.18) : 0.0;
    const double f0 = 180.0 * (1.0 + 0.01 * std::sin(2.0 * juce::MathConstants<double>::pi * 5.5 * t));
    const double ph = 2.0 * juce::MathConstants<double>::pi * f0 * t;
    const double s = std::sin(ph) + 0.5 * std::sin(2.0 * ph) + 0.25 * std::sin(3.0 * ph);
    return static_cast<float>(0.2 * env * s);
}

// A bare X server (Xvfb, no window manager) lacks the window-manager atoms the framework looks up
// without creating them; a window opened then fails with BadAtom. Creating them first is what a
// window manager would have done.
void creerAtomesDuGestionnaire()
{
#if JUCE_LINUX
    // The connection stays open: a bare server resets, forgetting its atoms, when its last client
    // leaves.
    static ::Display* const d = XOpenDisplay(nullptr);
    if (d != nullptr)
    {
        for (const char* nom : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL"})
            XInternAtom(d, nom, False);
        XFlush(d);
    }
#endif
}

void editeurEnLecture(benchmark::State& etat)
{
    creerAtomesDuGestionnaire();
    static auto* framework = new juce::ScopedJuceInitialiser_GUI(); // kept for the process
    juce::ignoreUnused(framework);
    auto* mm = juce::MessageManager::getInstance();
    mm->setCurrentThreadAsMessageThread();
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        etat.SkipWithError("no display: run under xvfb-run");
        return;
    }

    constexpr double fs = 48000.0;
    constexpr int bloc = 512;
    DelaiProcessor processeur;
    processeur.prepareToPlay(fs, bloc);

    Cadre cadre;
    std::unique_ptr<juce::AudioProcessorEditor> editeur(processeur.createEditorIfNeeded());
    cadre.addAndMakeVisible(*editeur);
    cadre.setSize(editeur->getWidth(), editeur->getHeight());
    cadre.setTopLeftPosition(0, 0);
    cadre.addToDesktop(0);
    cadre.setVisible(true);

    // The audio thread: one block every 512 / 48000 s of wall time, as a sound card asks for them.
    std::atomic<bool> fin{false};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> tampon(2, bloc);
            juce::MidiBuffer midi;
            long n = 0;
            auto prochain = std::chrono::steady_clock::now();
            while (!fin.load())
            {
                for (int i = 0; i < bloc; ++i)
                {
                    const float v = voix(n + i, fs);
                    tampon.setSample(0, i, v);
                    tampon.setSample(1, i, v);
                }
                n += bloc;
                processeur.processBlock(tampon, midi);
                prochain += std::chrono::microseconds(static_cast<long>(1e6 * bloc / fs));
                std::this_thread::sleep_until(prochain);
            }
        });

    mm->runDispatchLoopUntil(1000); // the first paints, the history filling
    constexpr int duree = 10000;    // ms
    double cpu = 0.0;
    long peintures = 0;
    double pixels = 0.0;
    for (auto _ : etat)
    {
        // The loop an application runs: it sleeps until an event or a timer is due (the framework's
        // `runDispatchLoopUntil` instead wakes every millisecond, which would be measured too).
        // Stopping it ends the framework's message loop for the process: run this benchmark once.
        const long p0 = cadre.peintures;
        const double x0 = cadre.pixels;
        juce::Timer::callAfterDelay(duree, [mm] { mm->stopDispatchLoop(); });
        const double t0 = tempsProcesseurFil();
        mm->runDispatchLoop();
        cpu += tempsProcesseurFil() - t0;
        peintures += cadre.peintures - p0;
        pixels += cadre.pixels - x0;
    }
    fin.store(true);
    audio.join();

    const double secondes = static_cast<double>(etat.iterations()) * duree / 1000.0;
    etat.counters["cpu_pourcent_coeur"] = 100.0 * cpu / secondes;
    etat.counters["peintures_par_s"] = static_cast<double>(peintures) / secondes;
    etat.counters["pixels_par_peinture"] = peintures > 0 ? pixels / static_cast<double>(peintures) : 0.0;
    cadre.removeFromDesktop();
    editeur.reset();
}
} // namespace

BENCHMARK(editeurEnLecture)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
