#include "ZoomRetenu.h"

#include "Presets.h"
#include "Zoom.h"

#include <cmath>

namespace zoom
{
namespace
{
constexpr const char* RACINE = "EDITEUR";
// Far larger than the one line we write: anything bigger is not ours and is not read.
constexpr juce::int64 TAILLE_MAX = 4096;
} // namespace

juce::File fichierRetenu()
{
    return korvane::presets::dossierUtilisateur().getParentDirectory().getChildFile("Editeur.xml");
}

float lireRetenu(const juce::File& fichier)
{
    if (fichier == juce::File() || !fichier.existsAsFile() || fichier.getSize() > TAILLE_MAX) return 1.0f;
    juce::MemoryBlock octets;
    if (!fichier.loadFileAsData(octets) ||
        !juce::CharPointer_UTF8::isValidString(static_cast<const char*>(octets.getData()),
                                               static_cast<int>(octets.getSize())))
        return 1.0f;
    // A file cut short is refused too: the framework's reader takes a half-written element, and
    // only a text that ends with its last tag is whole.
    const auto texteFichier = octets.toString();
    if (!texteFichier.trimEnd().endsWithChar('>')) return 1.0f;
    juce::XmlDocument document(texteFichier);
    const auto xml = document.getDocumentElement();
    if (xml == nullptr || document.getLastParseError().isNotEmpty() || !xml->hasTagName(RACINE)) return 1.0f;
    // The whole attribute must be a number: the framework's reader would make 0 of a word and 1.5
    // of "1.5x".
    const auto texte = xml->getStringAttribute(ATTRIBUT).trim();
    if (texte.isEmpty() || !texte.containsOnly("0123456789.") ||
        texte.indexOfChar('.') != texte.lastIndexOfChar('.'))
        return 1.0f;
    const float z = texte.getFloatValue();
    if (!(z >= PAS.front() - 0.001f && z <= PAS.back() + 0.001f)) return 1.0f;
    return permis(z);
}

bool retenir(const juce::File& fichier, float z)
{
    if (fichier == juce::File() || !fichier.getParentDirectory().createDirectory().wasOk()) return false;
    juce::XmlElement racine(RACINE);
    racine.setAttribute(ATTRIBUT, static_cast<double>(permis(z)));
    // XmlElement::writeTo writes a temporary file beside the target and renames it over the target.
    return racine.writeTo(fichier);
}
} // namespace zoom
