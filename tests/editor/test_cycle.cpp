// Opening and closing the editor while the audio thread runs: nothing leaks, and the audio thread's
// work (its output, its allocations and locks) is exactly what it is without any editor.

#include "CompteAllocations.h"
#include "DelaiProcessor.h"
#include "HoteTest.h"
#include "PluginEditor.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace
{
constexpr int BLOC = 512;
constexpr int BLOCS_PAR_APPEL = 8;

// What the audio thread did: how many host calls, a fingerprint of every output sample, and what it
// allocated and locked.
struct Travail
{
    int appels = 0;
    std::uint64_t empreinte = 1469598103934665603ull;
    long allocations = 0;
    long verrous = 0;
};

// The host's audio side: `appels` calls (or until `arret`), each processing BLOCS_PAR_APPEL blocks of
// a stereo sine, one block at a time, with a short pause between calls as a real host has.
Travail jouer(hote::HoteTest& h, std::atomic<bool>* arret, int appels)
{
    const auto source = hote::sinus(2, BLOC * BLOCS_PAR_APPEL, 48000.0, 220.0, 0.5f);
    juce::AudioBuffer<float> travail(2, BLOC * BLOCS_PAR_APPEL);
    Travail t;
    {
        compte::Compteur compteur;
        while (arret != nullptr ? !arret->load() : t.appels < appels)
        {
            travail.makeCopyOf(source, true);
            h.traiter(travail, {BLOC});
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < travail.getNumSamples(); ++i)
                {
                    std::uint32_t bits = 0;
                    const float v = travail.getSample(c, i);
                    std::memcpy(&bits, &v, sizeof bits);
                    t.empreinte = (t.empreinte ^ bits) * 1099511628211ull;
                }
            ++t.appels;
            if (arret != nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        t.allocations = compteur.allocations();
        t.verrous = compteur.verrous();
    }
    return t;
}

std::size_t tasOccupe()
{
    return mallinfo2().uordblks;
}

void ouvrirFermer(DelaiProcessor& p)
{
    std::unique_ptr<juce::AudioProcessorEditor> e(p.createEditorIfNeeded());
    ASSERT_NE(dynamic_cast<DelaiEditor*>(e.get()), nullptr);
    e->setVisible(true);
    static_cast<DelaiEditor*>(e.get())->timerCallback();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    p.editorBeingDeleted(e.get());
}
} // namespace

TEST(EditeurCycle, CentOuverturesPendantQueLAudioTourne)
{
    DelaiProcessor p;
    hote::HoteTest h(p);
    ASSERT_TRUE(h.disposer(2));
    h.tete.tempo = 98.0;
    h.preparer(48000.0, BLOC);

    std::atomic<bool> arret{false};
    Travail pendant;
    std::thread audio([&] { pendant = jouer(h, &arret, 0); });

    // A first hundred fills the framework's and the allocator's caches; the second hundred must leave
    // the heap where it found it.
    for (int i = 0; i < 100; ++i)
        ouvrirFermer(p);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const auto avant = tasOccupe();
    for (int i = 0; i < 100; ++i)
        ouvrirFermer(p);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const auto apres = tasOccupe();

    // One editor's footprint, for scale (an underestimate: part of it comes from the allocator's caches).
    std::unique_ptr<juce::AudioProcessorEditor> un(p.createEditorIfNeeded());
    const auto avecUn = tasOccupe();
    p.editorBeingDeleted(un.get());
    un.reset();
    EXPECT_EQ(p.getActiveEditor(), nullptr);

    arret = true;
    audio.join();

    const auto croissance = static_cast<double>(apres) - static_cast<double>(avant);
    const auto unEditeur = static_cast<double>(avecUn) - static_cast<double>(apres);
    std::cout << "heap growth over 100 editors: " << croissance << " bytes; one editor: " << unEditeur
              << " bytes; audio calls meanwhile: " << pendant.appels << "\n";
#if !defined(VASTELO_SANITIZER)
    // (Under the sanitizers the heap is theirs and this count reads 0; LeakSanitizer checks leaks.)
    EXPECT_GT(unEditeur, 10000.0);
    // Less than 160 bytes per editor: a leaked control, attachment or timer would be far more.
    EXPECT_LT(croissance, 16000.0) << "100 editors opened and closed leave memory behind";
#endif

    // The same host calls on a fresh processor with no editor at all give the same work.
    ASSERT_GT(pendant.appels, 10);
    DelaiProcessor reference;
    hote::HoteTest hr(reference);
    ASSERT_TRUE(hr.disposer(2));
    hr.tete.tempo = 98.0;
    hr.preparer(48000.0, BLOC);
    const auto seul = jouer(hr, nullptr, pendant.appels);
    EXPECT_EQ(pendant.empreinte, seul.empreinte) << "the editor changed the audio";
    EXPECT_EQ(pendant.allocations, seul.allocations);
    EXPECT_EQ(pendant.verrous, 0);
}
