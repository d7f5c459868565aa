/*
 * Hosts a plug-in for the tests: it loads one, feeds it audio block by block under a simulated
 * transport, and digs the plug-in's own settings out of the state a host saves. Loading yields an
 * instance that is already prepared and tied to its play head, and rendering moves that play head
 * on, so musical time continues from one render to the next. Failures are reported to the test
 * framework without exceptions, so callers check for a null plug-in before using the instance. The
 * remaining helpers build test signals and measure the output.
 */
#include "Hotes.h"

#include "Bundles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hotes
{
namespace
{
// The plug-in's saved block starts with this magic (then a 32-bit length and the XML text).
constexpr char MAGIE[] = "VC2!";

std::unique_ptr<juce::XmlElement> chercherBloc(const juce::MemoryBlock& octets)
{
    const auto* debut = static_cast<const char*>(octets.getData());
    const auto* fin = debut + octets.getSize();
    // The end pointer leaves out the literal's terminating zero, so just the four visible
    // characters are matched. Bytes before the block are skipped, and those after it do no harm
    // because the block carries its own length.
    const auto* trouve = std::search(debut, fin, MAGIE, MAGIE + 4);
    if (trouve == fin) return nullptr;
    return juce::AudioProcessor::getXmlFromBinary(trouve, static_cast<int>(fin - trouve));
}
} // namespace

std::vector<Format> formats()
{
#if JUCE_PLUGINHOST_LV2
    return {Format::vst3, Format::lv2};
#else
    return {Format::vst3};
#endif
}

// Test names accept only letters, digits and underscores, which the format names respect.
std::string nomCas(const testing::TestParamInfo<Format>& cas)
{
    return nomFormat(cas.param);
}

const char* nomFormat(Format f) noexcept
{
    return f == Format::vst3 ? "VST3" : "LV2";
}

std::ostream& operator<<(std::ostream& os, Format f)
{
    return os << nomFormat(f);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TeteLecture::getPosition() const
{
    PositionInfo info;
    info.setBpm(bpm);
    info.setTimeSignature(TimeSignature{4, 4});
    info.setTimeInSamples(position);
    info.setTimeInSeconds(static_cast<double>(position) / FREQUENCE);
    // Quarter notes elapsed: at 120 BPM, sample 24000 is 0.5 s, and 0.5 * 120 / 60 gives 1.0.
    info.setPpqPosition(static_cast<double>(position) / FREQUENCE * bpm / 60.0);
    info.setIsPlaying(true);
    return info;
}

Instance::~Instance()
{
    // The plug-in holds a raw pointer to the play head, and default destruction would free the
    // play head first, as the member declared last. Resetting here ends the plug-in while both
    // play head and format still exist. The null test covers failed loads and moved-from
    // instances.
    if (plugin != nullptr) plugin->releaseResources();
    plugin.reset();
    format.reset();
}

juce::AudioProcessorParameter* Instance::parametre(const juce::String& nom) const
{
    for (auto* p : plugin->getParameters())
        if (p->getName(256) == nom) return p;
    return nullptr;
}

void Instance::poserTexte(const juce::String& nom, const juce::String& texte) const
{
    auto* p = parametre(nom);
    // This assertion leaves only this method; the caller carries on, with the failure recorded.
    ASSERT_NE(p, nullptr) << "no parameter named " << nom;
    p->setValue(p->getValueForText(texte));
}

juce::String Instance::texte(const juce::String& nom) const
{
    auto* p = parametre(nom);
    // The placeholder makes a comparison fail with a readable message instead of dereferencing
    // null.
    return p != nullptr ? p->getText(p->getValue(), 1024) : juce::String("<missing>");
}

void Instance::reglagesMesure(const juce::String& feedback) const
{
    poserTexte("Feedback", feedback);
    poserTexte("Mix", "50");
    poserTexte("High Cut", "20000");
    poserTexte("Low Cut", "20");
    poserTexte("Modulation", "0");
}

juce::AudioBuffer<float> Instance::traiter(const juce::AudioBuffer<float>& entree) const
{
    // Processing is in place, so the block needs room for the larger of the input and output
    // counts, and at least the two channels copied out below.
    const int canaux = std::max({2, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()});
    juce::AudioBuffer<float> sortie(2, entree.getNumSamples());
    juce::AudioBuffer<float> bloc(canaux, BLOC);
    juce::MidiBuffer midi;
    for (int debut = 0; debut < entree.getNumSamples(); debut += BLOC)
    {
        const int n = std::min(BLOC, entree.getNumSamples() - debut);
        // The last block may be shorter: 1300 samples run as 512, 512 and 276. The final argument
        // lets the existing allocation be reused.
        bloc.setSize(canaux, n, false, false, true);
        // The block still holds the previous output, which would otherwise be fed back in on
        // channels the input does not fill.
        bloc.clear();
        for (int c = 0; c < std::min(2, entree.getNumChannels()); ++c)
            bloc.copyFrom(c, 0, entree, c, debut, n);
        plugin->processBlock(bloc, midi);
        // Events the plug-in may have left here must not become input to the next block.
        midi.clear();
        for (int c = 0; c < 2; ++c)
            sortie.copyFrom(c, debut, bloc, c, 0, n);
        // Advancing after the call means the plug-in sees the position of the block's first
        // sample.
        tete->position += n;
    }
    return sortie;
}

void Instance::silence(int echantillons) const
{
    juce::AudioBuffer<float> vide(2, echantillons);
    vide.clear();
    traiter(vide);
}

Instance charger(Format f, double bpm)
{
    Instance inst;
    juce::OwnedArray<juce::PluginDescription> types;
    if (f == Format::vst3)
    {
        inst.format = std::make_unique<juce::VST3PluginFormat>();
        // The framework's hosting takes the bundle on Linux, the module inside it on Windows (what
        // its scan of the plug-in folders finds there).
#if JUCE_WINDOWS
        inst.format->findAllTypesForFile(types, juce::String::fromUTF8(binaireVst3().c_str()));
#else
        inst.format->findAllTypesForFile(types, juce::String(bundleVst3()));
#endif
    }
    else
    {
#if JUCE_PLUGINHOST_LV2
        // The LV2 world finds plug-ins by URI on its search path: the folder that holds the bundle.
        auto lv2 = std::make_unique<juce::LV2PluginFormat>();
        const juce::File bundle{juce::String(bundleLv2())};
        // The search must come first: the lookup below goes by URI, among the bundles this search
        // has loaded.
        lv2->searchPathsForPlugins(juce::FileSearchPath(bundle.getParentDirectory().getFullPathName()), true,
                                   false);
        lv2->findAllTypesForFile(types, VASTELO_LV2_URI);
        inst.format = std::move(lv2);
#else
        ADD_FAILURE() << "this build hosts no LV2 plug-ins";
        return inst;
#endif
    }
    if (types.size() != 1)
    {
        // A non-fatal failure is used because fatal assertions cannot return a value; the early
        // return hands back an instance whose plug-in is null.
        ADD_FAILURE() << nomFormat(f) << ": expected one plug-in in the bundle, found " << types.size();
        return inst;
    }

    juce::String erreur;
    inst.plugin = inst.format->createInstanceFromDescription(*types[0], FREQUENCE, BLOC, erreur);
    if (inst.plugin == nullptr)
    {
        ADD_FAILURE() << nomFormat(f) << ": cannot instantiate: " << erreur;
        return inst;
    }

    inst.tete->bpm = bpm;
    inst.plugin->enableAllBuses();
    // The play head lives on the heap, so this raw pointer stays valid when the instance is moved
    // out to the caller. Tempo and play head are both set before preparation, so they are already
    // in place if the plug-in asks for them then.
    inst.plugin->setPlayHead(inst.tete.get());
    inst.plugin->setRateAndBufferSizeDetails(FREQUENCE, BLOC);
    inst.plugin->prepareToPlay(FREQUENCE, BLOC);
    return inst;
}

juce::AudioBuffer<float> impulsion(int longueur, int position, float gauche, float droite)
{
    juce::AudioBuffer<float> b(2, longueur);
    b.clear();
    // The position must lie within the buffer, from 0 to the length minus one.
    b.setSample(0, position, gauche);
    b.setSample(1, position, droite);
    return b;
}

int picDans(const juce::AudioBuffer<float>& b, int canal, int debut, int fin)
{
    const float* x = b.getReadPointer(canal);
    fin = std::min(fin, b.getNumSamples());
    int meilleur = debut;
    // The strict comparison keeps the earliest of equal peaks. An empty range returns its start,
    // which must itself be a valid index if the loop runs.
    for (int i = debut; i < fin; ++i)
        if (std::abs(x[i]) > std::abs(x[meilleur])) meilleur = i;
    return meilleur;
}

float niveauDans(const juce::AudioBuffer<float>& b, int canal, int debut, int fin)
{
    fin = std::min(fin, b.getNumSamples());
    // Clamping can empty the range: with 1000 samples, a range from 1200 to 1300 ends at 1000 and
    // gives 0.
    return debut < fin ? b.getMagnitude(canal, debut, fin - debut) : 0.0f;
}

std::unique_ptr<juce::XmlElement> etatPlugin(const juce::MemoryBlock& etatHote)
{
    // VST3 host: XML "VST3PluginState" whose "IComponent" child is the component's state in base 64.
    if (auto xml =
            juce::AudioProcessor::getXmlFromBinary(etatHote.getData(), static_cast<int>(etatHote.getSize())))
    {
        if (auto* composant = xml->getChildByName("IComponent"))
        {
            juce::MemoryBlock octets;
            if (octets.fromBase64Encoding(composant->getAllSubText())) return chercherBloc(octets);
        }
        // Once the block has parsed as XML it is not tried as Turtle, so a missing or undecodable
        // component gives null.
        return nullptr;
    }

    // LV2 host: Turtle text; the plug-in's block is the base-64 string stored under "…:StateString".
    const auto texte = etatHote.toString();
    const int cle = texte.indexOf("StateString");
    // Without the key, the raw bytes are searched directly for the plug-in's block.
    if (cle < 0) return chercherBloc(etatHote);
    const int ouvre = texte.indexOfChar(cle, '"');
    // The guard matters: with no opening quote, the search would restart from the beginning of the
    // text and could pair up an unrelated quote.
    const int ferme = ouvre < 0 ? -1 : texte.indexOfChar(ouvre + 1, '"');
    if (ferme < 0) return nullptr;
    juce::MemoryBlock octets;
    if (!octets.fromBase64Encoding(texte.substring(ouvre + 1, ferme))) return nullptr;
    return chercherBloc(octets);
}

std::optional<double> valeurSauvee(const juce::XmlElement& etat, const juce::String& id)
{
    for (auto* param : etat.getChildWithTagNameIterator("PARAM"))
        if (param->getStringAttribute("id") == id && param->hasAttribute("value"))
            return param->getDoubleAttribute("value");
    return std::nullopt;
}
} // namespace hotes
