#include "ModuleVst3.h"

// The VST3 SDK as the framework ships and compiles it for its own VST3 hosting: the interfaces,
// the base classes and the preset file code (public.sdk/source/vst/vstpresetfile.cpp).
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <cstdlib>
#include <cstring>

using namespace Steinberg;

struct ModuleVst3::Etat
{
    juce::DynamicLibrary bibliotheque;
    IPtr<Vst::HostApplication> hote = owned(new Vst::HostApplication());
    bool (*sortie)() = nullptr; // the module's exit function, once its entry function ran
    IPluginFactory* fabrique = nullptr;
    Vst::IComponent* composant = nullptr;
    FUID classe;

    ~Etat()
    {
        if (composant != nullptr)
        {
            composant->terminate();
            composant->release();
        }
        if (fabrique != nullptr) fabrique->release();
        if (sortie != nullptr) sortie();
    }
};

ModuleVst3::ModuleVst3(std::unique_ptr<Etat> etat) : e(std::move(etat)) {}

ModuleVst3::~ModuleVst3() = default;

std::unique_ptr<ModuleVst3> ModuleVst3::ouvrir(const juce::File& binaire, juce::String& erreur)
{
    // The plug-in's analyser link looks where no analyser listens, as in the tests: files written
    // at build time never show up in an analyser the developer has open.
#if JUCE_WINDOWS
    _putenv_s("KORVANE_PORT_ESSAI", "65000");
#else
    setenv("KORVANE_PORT_ESSAI", "65000", 1);
#endif

    auto e = std::make_unique<Etat>();
    const auto chemin = binaire.getFullPathName();
    if (!e->bibliotheque.open(chemin))
    {
        erreur = "cannot load " + chemin;
        return {};
    }
    // The module's entry and exit functions, which a host calls around everything else. On macOS
    // the entry takes the bundle's CFBundleRef, which the framework's wrapper does without.
    auto& b = e->bibliotheque;
#if JUCE_WINDOWS
    auto* entree = reinterpret_cast<bool (*)()>(b.getFunction("InitDll"));
    auto* sortie = reinterpret_cast<bool (*)()>(b.getFunction("ExitDll"));
    const auto entrer = [entree] { return entree(); };
#elif JUCE_MAC
    auto* entree = reinterpret_cast<bool (*)(void*)>(b.getFunction("bundleEntry"));
    auto* sortie = reinterpret_cast<bool (*)()>(b.getFunction("bundleExit"));
    const auto entrer = [entree] { return entree(nullptr); };
#else
    auto* entree = reinterpret_cast<bool (*)(void*)>(b.getFunction("ModuleEntry"));
    auto* sortie = reinterpret_cast<bool (*)()>(b.getFunction("ModuleExit"));
    const auto entrer = [entree, &b] { return entree(b.getNativeHandle()); };
#endif
    auto* fabrique = reinterpret_cast<IPluginFactory*(PLUGIN_API*)()>(b.getFunction("GetPluginFactory"));
    if (entree == nullptr || sortie == nullptr || fabrique == nullptr)
    {
        erreur = chemin + " is not a VST3 module";
        return {};
    }
    if (!entrer())
    {
        erreur = chemin + ": the module's entry function failed";
        return {};
    }
    e->sortie = sortie;
    e->fabrique = fabrique();
    if (e->fabrique == nullptr)
    {
        erreur = chemin + " gives no factory";
        return {};
    }

    // The audio component's class: its ID heads every preset file.
    for (int32 i = 0; i < e->fabrique->countClasses() && e->composant == nullptr; ++i)
    {
        PClassInfo info;
        if (e->fabrique->getClassInfo(i, &info) != kResultOk ||
            std::strcmp(info.category, kVstAudioEffectClass) != 0)
            continue;
        void* objet = nullptr;
        if (e->fabrique->createInstance(info.cid, Vst::IComponent_iid, &objet) == kResultOk &&
            objet != nullptr)
        {
            e->composant = static_cast<Vst::IComponent*>(objet);
            e->classe = FUID::fromTUID(info.cid);
        }
    }
    if (e->composant == nullptr)
    {
        erreur = chemin + " makes no audio component";
        return {};
    }
    if (e->composant->initialize(e->hote) != kResultOk)
    {
        e->composant->release();
        e->composant = nullptr;
        erreur = chemin + ": the audio component did not initialise";
        return {};
    }
    return std::unique_ptr<ModuleVst3>(new ModuleVst3(std::move(e)));
}

bool ModuleVst3::preset(const juce::MemoryBlock& etat, juce::MemoryBlock& fichier, juce::String& erreur)
{
    auto copie = etat; // the stream reads it in place
    MemoryStream entree(copie.getData(), static_cast<TSize>(copie.getSize()));
    if (e->composant->setState(&entree) != kResultOk)
    {
        erreur = "the plug-in refused a preset's state";
        return false;
    }
    // The component's state alone: the controller keeps nothing of its own.
    MemoryStream sortie;
    if (!Vst::PresetFile::savePreset(&sortie, e->classe, e->composant))
    {
        erreur = "the VST3 SDK could not write a preset file";
        return false;
    }
    fichier = juce::MemoryBlock(sortie.getData(), static_cast<size_t>(sortie.getSize()));
    return true;
}
