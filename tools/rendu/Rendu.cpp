/*
 * Takes a sound from file to processed buffer: `lire` loads at most two channels as floats,
 * `regler` turns typed text into parameter values, and `traiter` runs the processor over the sound
 * and its echo tail in blocks of `BLOC` samples. The processor belongs to the caller and is the
 * state shared between `regler` and `traiter`. `traiter` sets its layout and prepares it itself,
 * so the caller does not have to. Failures in `lire` and `regler` come back as false with a
 * message in `erreur`.
 */
#include "Rendu.h"

#include <cmath>

namespace rendu
{
// Only the tempo and the playing flag are filled in; the time and beat positions stay unset, and
// the answer is the same at each block.
juce::Optional<juce::AudioPlayHead::PositionInfo> TeteFixe::getPosition() const
{
    PositionInfo info;
    info.setBpm(tempo);
    info.setIsPlaying(true);
    return info;
}

// Each branch below leaves in `valeur` a number in the parameter's own units, and the conversion
// to 0..1 happens once at the end. Every refusal returns before that, so a bad text leaves the
// parameter as it was.
bool regler(DelaiProcessor& p, const juce::String& id, const juce::String& texte, juce::String& erreur)
{
    auto* param = p.etat.getParameter(id);
    if (param == nullptr)
    {
        erreur = juce::String::fromUTF8("paramètre inconnu : « ") + id +
                 juce::String::fromUTF8(" » (IDs : ") +
                 juce::StringArray(IDS.data(), (int)IDS.size()).joinIntoString(" ") + ")";
        return false;
    }

    const auto plage = param->getNormalisableRange();
    const auto t = texte.trim();
    float valeur = 0.0f;

    if (auto* choix = dynamic_cast<juce::AudioParameterChoice*>(param))
    {
        // Names are tried first, ignoring case, so an item whose name is a number wins over the
        // index of the same number. With three items, indexes 0 to 2 are accepted and 3 is
        // refused.
        const int i = choix->choices.indexOf(t, true);
        if (i >= 0)
            valeur = static_cast<float>(i);
        else if (t.containsOnly("0123456789") && t.isNotEmpty() && t.getIntValue() < choix->choices.size())
            valeur = static_cast<float>(t.getIntValue());
        else
        {
            erreur = "valeur invalide pour " + id + juce::String::fromUTF8(" : « ") + texte +
                     juce::String::fromUTF8(" » (") + choix->choices.joinIntoString(", ") +
                     juce::String::fromUTF8(" ou 0 à ") + juce::String(choix->choices.size() - 1) + ")";
            return false;
        }
    }
    else if (dynamic_cast<juce::AudioParameterBool*>(param) != nullptr)
    {
        if (t.equalsIgnoreCase("on") || t == "1")
            valeur = 1.0f;
        else if (t.equalsIgnoreCase("off") || t == "0")
            valeur = 0.0f;
        else
        {
            erreur = "valeur invalide pour " + id + juce::String::fromUTF8(" : « ") + texte +
                     juce::String::fromUTF8(" » (on, off, 1 ou 0)");
            return false;
        }
    }
    else
    {
        // `getDoubleValue` gives 0 for plain words, which could fall within the range, so the text
        // has to look like a number first. Requiring a digit refuses a lone `-` or `e`.
        const bool nombre = t.isNotEmpty() && t.containsOnly("+-0123456789.eE") &&
                            t.retainCharacters("0123456789").isNotEmpty();
        const double v = t.getDoubleValue();
        // For this parameter `off` means the top of its range, and is tested before the number
        // check that would refuse it.
        if (id == "coupeHaut" && t.equalsIgnoreCase("off"))
            valeur = plage.end;
        else if (!nombre || !std::isfinite(v) || v < plage.start || v > plage.end)
        {
            erreur = "valeur invalide pour " + id + juce::String::fromUTF8(" : « ") + texte +
                     juce::String::fromUTF8(" » (un nombre de ") + juce::String(plage.start) +
                     juce::String::fromUTF8(" à ") + juce::String(plage.end) + ")";
            return false;
        }
        else
            valeur = static_cast<float>(v);
    }

    param->beginChangeGesture();
    // The host side works in 0..1: for a choice of five items, index 2 is sent as 0.5.
    param->setValueNotifyingHost(plage.convertTo0to1(valeur));
    param->endChangeGesture();
    return true;
}

// Works in place: the sound is copied into a buffer long enough for the longest tail, and each
// block is overwritten by its processed version.
juce::AudioBuffer<float> traiter(DelaiProcessor& p, const juce::AudioBuffer<float>& son, double frequence,
                                 const std::function<void(double)>& progres)
{
    constexpr int bloc = BLOC;
    const int canaux = son.getNumChannels();
    juce::AudioProcessor::BusesLayout disposition;
    const auto ensemble = canaux == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    disposition.inputBuses.add(ensemble);
    disposition.outputBuses.add(ensemble);
    // The layout and rate are set before `prepareToPlay`, so that the processor can size itself
    // from them.
    p.setBusesLayout(disposition);
    p.setRateAndBufferSizeDetails(frequence, bloc);
    p.prepareToPlay(frequence, bloc);

    // The tail: at most the processor's own tail length, cut short once a whole second stays
    // below -90 dBFS (about the last bit of a 16-bit file).
    const int maxQueue = static_cast<int>(std::ceil(p.getTailLengthSeconds() * frequence));
    const int total = son.getNumSamples() + maxQueue;
    juce::AudioBuffer<float> sortie(canaux, total);
    // A new buffer's contents are undefined; the part after the sound must be silence, as it is
    // the input that lets the echoes ring out.
    sortie.clear();
    for (int c = 0; c < canaux; ++c)
        sortie.copyFrom(c, 0, son, c, 0, son.getNumSamples());

    juce::MidiBuffer midi;
    const float seuil = std::pow(10.0f, -90.0f / 20.0f);
    const int silenceVoulu = static_cast<int>(frequence);
    int silence = 0;
    int fin = total;
    for (int debut = 0; debut < total; debut += bloc)
    {
        const int n = std::min(bloc, total - debut);
        // A view onto `sortie`, not a copy: what `processBlock` writes lands directly in the
        // result. The last block may be shorter, for example 1300 samples give 512, 512 and 276.
        juce::AudioBuffer<float> vue(sortie.getArrayOfWritePointers(), canaux, debut, n);
        p.processBlock(vue, midi);
        // Only blocks starting after the sound count, so a long pause inside it never ends the
        // render. One louder block sets the count back to zero.
        if (debut >= son.getNumSamples())
        {
            silence = vue.getMagnitude(0, n) < seuil ? silence + n : 0;
            if (silence >= silenceVoulu)
            {
                // Goes back to where the silent run began. At 48000 Hz it takes 94 quiet blocks
                // (48128 samples); if they start at 60416, the run ends at 108544 and `fin` is
                // 60416.
                fin = debut + n - silence;
                break;
            }
        }
        if (progres && (debut / bloc) % 64 == 0) progres(static_cast<double>(debut) / total);
    }
    if (progres) progres(1.0);
    // The `true` keeps the samples while the buffer is shortened; the result is never shorter than
    // the input.
    sortie.setSize(canaux, std::max(fin, son.getNumSamples()), true);
    return sortie;
}

bool lire(const juce::File& f, juce::AudioBuffer<float>& son, double& frequence, juce::String& erreur)
{
    if (!f.existsAsFile())
    {
        erreur = "fichier introuvable : " + f.getFullPathName();
        return false;
    }
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> lecteur(formats.createReaderFor(f));
    if (lecteur == nullptr)
    {
        erreur = "impossible de lire " + f.getFullPathName() +
                 " : ce n'est pas un fichier audio connu (WAV, AIFF, FLAC, Ogg)";
        return false;
    }
    // Written as `!(… > 0.0)` so that a NaN rate is refused as well.
    if (lecteur->lengthInSamples <= 0 || lecteur->numChannels < 1 || !(lecteur->sampleRate > 0.0))
    {
        erreur = "le fichier " + f.getFullPathName() + " ne contient pas de son";
        return false;
    }
    // Tested before the length is narrowed to an int: an hour at 192 kHz is 691,200,000 samples,
    // which fits.
    if (lecteur->lengthInSamples > static_cast<juce::int64>(lecteur->sampleRate * 3600.0))
    {
        erreur = "le fichier " + f.getFullPathName() + " dure plus d'une heure";
        return false;
    }
    const int canaux = static_cast<int>(std::min(2u, lecteur->numChannels));
    son.setSize(canaux, static_cast<int>(lecteur->lengthInSamples));
    // The last two arguments choose the reader's left and right channels; the right one is asked
    // for only when there are two.
    lecteur->read(&son, 0, son.getNumSamples(), 0, true, canaux > 1);
    frequence = lecteur->sampleRate;
    return true;
}
} // namespace rendu
