// Saved state: the fourteen parameter values as the XML tree "VASTELO" inside the framework's
// binary wrapper ("VC2!", little-endian length, UTF-8 XML text, a zero byte).

#include "DelaiProcessor.h"
#include "Zoom.h"

#include <algorithm>
#include <cmath>

void DelaiProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    auto copie = etat.copyState();
    // A host that set a parameter to NaN or infinity (through its normalised value) would have it
    // written as such, and the framework cannot print a non-finite number: those entries are saved
    // at the parameter's default, which is also what a restore would make of them.
    for (auto param : copie)
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*>(
                etat.getParameter(param.getProperty("id").toString())))
            if (const double v = param.getProperty("value"); !std::isfinite(v))
                param.setProperty("value", p->convertFrom0to1(p->getDefaultValue()), nullptr);
    // The editor's zoom, only when the instance has one and it is not 100 %: a default state stays
    // what it always was, and readers that do not know the attribute ignore it.
    if (const float z = zoomEditeur.load(); z > 0.0f && z != 1.0f)
        copie.setProperty(zoom::ATTRIBUT, z, nullptr);
    if (const auto xml = copie.createXml()) copyXmlToBinary(*xml, destData);
}

namespace
{
// Deepest nesting of elements in an XML text, counted from its tags ("<a>" opens, "</a>" closes,
// "<a/>", "<?…?>" and "<!…>" do neither); stops counting past `limite`. The framework's XML parser
// recurses once per level, so a damaged or hostile block nested a million deep would overflow the
// stack. Our blocks are two levels deep.
int profondeurXml(const char* texte, int n, int limite) noexcept
{
    int niveau = 0;
    for (int i = 0; i < n && niveau <= limite; ++i)
    {
        if (texte[i] != '<' || i + 1 >= n) continue;
        const char suivant = texte[i + 1];
        if (suivant == '/')
        {
            niveau = std::max(0, niveau - 1);
            continue;
        }
        if (suivant == '?' || suivant == '!') continue;
        // An opening tag: does it close itself?
        int j = i + 1;
        while (j < n && texte[j] != '>')
            ++j;
        if (!(j < n && texte[j - 1] == '/')) ++niveau;
        i = j;
    }
    return niveau;
}
} // namespace

void DelaiProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // The framework's reader (getXmlFromBinary), with one more check: the XML text must be valid
    // UTF-8. The framework's XML parser reads past the end of its buffer on a truncated multi-byte
    // sequence, and a damaged block must never do that; a block we wrote is always valid UTF-8.
    if (data == nullptr || sizeInBytes <= 8) return;
    const auto* octets = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(octets) != juce::ByteOrder::littleEndianInt("VC2!")) return;
    // The stored length, read as the framework reads it: zero or "negative" means no text, and a
    // length past the end of the block is read only up to the end of the data.
    const auto longueur = static_cast<int>(juce::ByteOrder::littleEndianInt(octets + 4));
    if (longueur <= 0) return;
    const int n = std::min(longueur, sizeInBytes - 8);
    if (!juce::CharPointer_UTF8::isValidString(octets + 8, n)) return;
    if (profondeurXml(octets + 8, n, 32) > 32) return;

    const auto xml = juce::parseXML(juce::String::fromUTF8(octets + 8, n));
    const auto type = etat.state.getType().toString();
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(type)) return;
    xml->setTagName(type); // a root spelled in another case is taken as ours, and saved as ours

    // The editor's zoom leaves the tree (the processor holds it); a value that is not one of the
    // steps goes to the nearest one. A state without it (a factory preset, a host's preset or A/B
    // compare, a state saved at 100 %) says nothing about the window: its size stays as it is.
    if (xml->hasAttribute(zoom::ATTRIBUT))
        zoomEditeur.store(zoom::permis(static_cast<float>(xml->getDoubleAttribute(zoom::ATTRIBUT, 1.0))));
    xml->removeAttribute(zoom::ATTRIBUT);

    etat.replaceState(juce::ValueTree::fromXml(*xml));

    // A value that reads as NaN or infinity (a damaged or hand-edited block) would reach the host
    // and the editor as is: such a parameter takes its default instead.
    for (auto* p : getParameters())
        if (!std::isfinite(p->getValue())) p->setValueNotifyingHost(p->getDefaultValue());
}
