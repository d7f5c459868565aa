// Saved state: the fourteen parameter values as the XML tree "VASTELO" inside the framework's
// binary wrapper ("VC2!", little-endian length, UTF-8 XML text, a zero byte).

#include "DelaiProcessor.h"

#include <cmath>

void DelaiProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const auto copie = etat.copyState();
    if (const auto xml = copie.createXml())
        copyXmlToBinary(*xml, destData);
}

void DelaiProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // getXmlFromBinary ignores short blocks, a wrong magic and a zero length, and reads a length
    // that overruns the block only up to the end of the data.
    const auto xml = getXmlFromBinary(data, sizeInBytes);
    const auto type = etat.state.getType().toString();
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(type))
        return;
    xml->setTagName(type); // a root spelled in another case is taken as ours, and saved as ours

    etat.replaceState(juce::ValueTree::fromXml(*xml));

    // A value that reads as NaN or infinity (a damaged or hand-edited block) would reach the host
    // and the editor as is: such a parameter takes its default instead.
    for (auto* p : getParameters())
        if (!std::isfinite(p->getValue()))
            p->setValueNotifyingHost(p->getDefaultValue());
}
