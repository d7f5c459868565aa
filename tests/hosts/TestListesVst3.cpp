// What the VST3's edit controller declares about each parameter, read through the raw VST3
// interfaces as a DAW's own VST3 host reads them (the framework's hosting hides the flags): the
// choices are list parameters, so hosts offer their names; the rest are not.

#include "Bundles.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include "WindowsMinimal.h"

#include <juce_core/juce_core.h>
#else
#include <dlfcn.h>
#endif

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"

using namespace Steinberg;

namespace
{
std::string utf8(const Vst::String128 texte)
{
    std::string r;
    for (int i = 0; i < 128 && texte[i] != 0; ++i)
        r += static_cast<char>(texte[i] < 128 ? texte[i] : '?');
    return r;
}

template <typename Interface> Interface* demander(FUnknown* objet, const TUID iid)
{
    void* p = nullptr;
    if (objet == nullptr || objet->queryInterface(iid, &p) != kResultOk) return nullptr;
    return static_cast<Interface*>(p);
}

struct Declaration
{
    int32 pas;
    int32 drapeaux;
    // The texts the controller gives for each step (list parameters only).
    std::vector<std::string> noms;
};

// Loads the bundle's shared object, makes its component and edit controller, connects them as a
// host does, and reads every parameter's declaration by name.
std::map<std::string, Declaration> declarations()
{
    std::map<std::string, Declaration> r;
    // The module's entry and exit as a host calls them: InitDll and ExitDll on Windows,
    // ModuleEntry (given the module's handle) and ModuleExit on Linux.
    const auto chemin = hotes::binaireVst3();
#if defined(_WIN32)
    HMODULE module = LoadLibraryW(juce::String::fromUTF8(chemin.c_str()).toWideCharPointer());
    if (module == nullptr)
    {
        ADD_FAILURE() << "LoadLibrary " << chemin << ": error " << GetLastError();
        return r;
    }
    // (Through void (*)(), the type that converts to any other without a warning.)
    const auto chercher = [module](const char* nom)
    { return reinterpret_cast<void (*)()>(GetProcAddress(module, nom)); };
    auto entree = reinterpret_cast<bool (*)()>(chercher("InitDll"));
    auto sortie = reinterpret_cast<bool (*)()>(chercher("ExitDll"));
    auto usine = reinterpret_cast<IPluginFactory* (*)()>(chercher("GetPluginFactory"));
    const bool entre = entree != nullptr && entree();
#else
    void* module = dlopen(chemin.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        ADD_FAILURE() << "dlopen: " << dlerror();
        return r;
    }
    auto entree = reinterpret_cast<bool (*)(void*)>(dlsym(module, "ModuleEntry"));
    auto sortie = reinterpret_cast<bool (*)()>(dlsym(module, "ModuleExit"));
    auto usine = reinterpret_cast<IPluginFactory* (*)()>(dlsym(module, "GetPluginFactory"));
    const bool entre = entree != nullptr && entree(module);
#endif
    if (sortie == nullptr || usine == nullptr || !entre)
    {
        ADD_FAILURE() << "the VST3 module's entry points are missing or its entry failed";
        return r;
    }

    IPluginFactory* fabrique = usine();
    Vst::IComponent* composant = nullptr;
    Vst::IEditController* controleur = nullptr;
    for (int32 i = 0; fabrique != nullptr && i < fabrique->countClasses(); ++i)
    {
        PClassInfo info{};
        fabrique->getClassInfo(i, &info);
        void* p = nullptr;
        if (std::strcmp(info.category, kVstAudioEffectClass) == 0 &&
            fabrique->createInstance(info.cid, Vst::IComponent_iid, &p) == kResultOk)
            composant = static_cast<Vst::IComponent*>(p);
        else if (std::strcmp(info.category, kVstComponentControllerClass) == 0 &&
                 fabrique->createInstance(info.cid, Vst::IEditController_iid, &p) == kResultOk)
            controleur = static_cast<Vst::IEditController*>(p);
    }
    if (composant != nullptr && controleur != nullptr)
    {
        composant->initialize(nullptr);
        controleur->initialize(nullptr);
        auto* pointC = demander<Vst::IConnectionPoint>(composant, Vst::IConnectionPoint_iid);
        auto* pointE = demander<Vst::IConnectionPoint>(controleur, Vst::IConnectionPoint_iid);
        if (pointC != nullptr && pointE != nullptr)
        {
            pointC->connect(pointE);
            pointE->connect(pointC);
        }

        for (int32 i = 0; i < controleur->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info{};
            controleur->getParameterInfo(i, info);
            Declaration d{info.stepCount, info.flags, {}};
            if ((info.flags & Vst::ParameterInfo::kIsList) != 0)
                for (int32 k = 0; k <= info.stepCount; ++k)
                {
                    Vst::String128 texte{};
                    controleur->getParamStringByValue(info.id, static_cast<double>(k) / info.stepCount,
                                                      texte);
                    d.noms.push_back(utf8(texte));
                }
            r[utf8(info.title)] = d;
        }

        if (pointC != nullptr && pointE != nullptr)
        {
            pointE->disconnect(pointC);
            pointC->disconnect(pointE);
        }
        if (pointC != nullptr) pointC->release();
        if (pointE != nullptr) pointE->release();
        controleur->terminate();
        composant->terminate();
    }
    else
        ADD_FAILURE() << "the factory made no component or no edit controller";
    if (controleur != nullptr) controleur->release();
    if (composant != nullptr) composant->release();
    if (fabrique != nullptr) fabrique->release();
    sortie();
    // The module stays loaded: the framework inside it may still have its message thread ending.
    return r;
}
} // namespace

TEST(ListesVst3, LesChoixSontDesListesNommeesEtRienDAutre)
{
    const auto vues = declarations();
    ASSERT_EQ(vues.size(), 15u); // fourteen parameters and the wrapper's bypass

    struct Attendu
    {
        const char* nom;
        int32 pas;
        std::vector<std::string> noms; // empty: not a list
    };
    const std::vector<Attendu> table = {
        {"Note", 5, {"1/32", "1/16", "1/8", "1/4", "1/2", "1/1"}},
        {"Rhythm", 2, {"Straight", "Dotted", "Triplet"}},
        {"Mode", 2, {"Mono", "Stereo", "Ping-Pong"}},
        // A switch: one step and no list, which hosts draw as an on/off button.
        {"Sync", 1, {}},
        {"Bypass", 1, {}},
        // Continuous parameters.
        {"Time", 0, {}},
        {"Feedback", 0, {}},
        {"High Cut", 0, {}},
        {"Low Cut", 0, {}},
        {"Modulation", 0, {}},
        {"Drive", 0, {}},
        {"Ducking", 0, {}},
        {"Width", 0, {}},
        {"Mix", 0, {}},
        {"Output", 0, {}},
    };
    for (const auto& a : table)
    {
        SCOPED_TRACE(a.nom);
        const auto it = vues.find(a.nom);
        ASSERT_NE(it, vues.end());
        const auto& d = it->second;
        EXPECT_EQ(d.pas, a.pas);
        EXPECT_EQ((d.drapeaux & Vst::ParameterInfo::kIsList) != 0, !a.noms.empty()) << "flags " << d.drapeaux;
        EXPECT_EQ(d.noms, a.noms);
        EXPECT_NE(d.drapeaux & Vst::ParameterInfo::kCanAutomate, 0);
    }
}
