#include "Presets.h"

#include "Parametres.h"

#include <algorithm>
#include <cmath>

namespace korvane::presets
{
const Preset* trouverUsine(const juce::String& nom)
{
    for (const auto& p : usine())
        if (p.nom == nom) return &p;
    return nullptr;
}

juce::String identifiant(const juce::String& nom)
{
    // Accented letters lose their accent; anything else that is not a letter or a digit becomes
    // one dash, so that the name is safe in a file name and in an LV2 URI.
    static const juce::String avec = juce::String::fromUTF8("àâäáéèêëîïíôöóùûüúçñœÀÂÄÁÉÈÊËÎÏÍÔÖÓÙÛÜÚÇÑ");
    static const juce::String sans = "aaaaeeeeiiiooouuuucnoAAAAEEEEIIIOOOUUUUCN";
    juce::String r;
    bool tiret = false;
    for (auto c : nom)
    {
        if (const int i = avec.indexOfChar(c); i >= 0) c = sans[i];
        if (juce::CharacterFunctions::isLetterOrDigit(c) && c < 128)
        {
            if (tiret && r.isNotEmpty()) r << '-';
            tiret = false;
            r << juce::String::charToString(juce::CharacterFunctions::toLowerCase(c));
        }
        else
            tiret = true;
    }
    return r;
}

juce::String nomFichier(const juce::String& nom)
{
    return juce::File::createLegalFileName(nom.replaceCharacter('/', '-'));
}

Valeurs lire(juce::AudioProcessorValueTreeState& etat)
{
    Valeurs v{};
    for (size_t i = 0; i < IDS.size(); ++i)
        if (auto* p = etat.getParameter(IDS[i])) v[i] = p->convertFrom0to1(p->getValue());
    return v;
}

bool differe(const juce::RangedAudioParameter& p, float valeur)
{
    const auto& plage = p.getNormalisableRange();
    const float voulu = juce::jlimit(plage.start, plage.end, valeur);
    const float actuel = p.convertFrom0to1(p.getValue());
    const float tolerance = plage.interval > 0.0f ? 0.5f * plage.interval : 1e-6f * (plage.end - plage.start);
    return !(std::abs(actuel - voulu) <= tolerance);
}

int appliquer(juce::AudioProcessorValueTreeState& etat, const Valeurs& valeurs)
{
    int changes = 0;
    for (size_t i = 0; i < IDS.size(); ++i)
    {
        auto* p = etat.getParameter(IDS[i]);
        if (p == nullptr || !std::isfinite(valeurs[i]) || !differe(*p, valeurs[i])) continue;
        const auto& plage = p->getNormalisableRange();
        // One gesture per parameter, as the auto-setting does: a host records each change as the
        // user's and can undo it.
        p->beginChangeGesture();
        p->setValueNotifyingHost(p->convertTo0to1(juce::jlimit(plage.start, plage.end, valeurs[i])));
        p->endChangeGesture();
        ++changes;
    }
    return changes;
}

bool correspond(juce::AudioProcessorValueTreeState& etat, const Valeurs& valeurs)
{
    for (size_t i = 0; i < IDS.size(); ++i)
        if (auto* p = etat.getParameter(IDS[i]); p != nullptr && differe(*p, valeurs[i])) return false;
    return true;
}

// --- Files ------------------------------------------------------------------------------------

juce::String cheminUtilisateur(Systeme systeme, const juce::String& donnees)
{
    const juce::String separateur = systeme == Systeme::Windows ? "\\" : "/";
    auto chemin = donnees;
    while (chemin.length() > 1 && chemin.endsWith(separateur))
        chemin = chemin.dropLastCharacters(1);
    // The framework's folder on macOS is the Library itself, where applications keep their files in
    // Application Support; elsewhere it is already the applications' own (~/.config, %APPDATA%).
    juce::StringArray parties{"Korvane", "Vastelo", "Presets"};
    if (systeme == Systeme::MacOS) parties.insert(0, "Application Support");
    return chemin + separateur + parties.joinIntoString(separateur);
}

juce::File dossierUtilisateur()
{
#if JUCE_WINDOWS
    constexpr auto systeme = Systeme::Windows;
#elif JUCE_MAC
    constexpr auto systeme = Systeme::MacOS;
#else
    constexpr auto systeme = Systeme::Linux;
#endif
    return juce::File(cheminUtilisateur(
        systeme, juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getFullPathName()));
}

juce::Array<juce::File> fichiersUtilisateur(const juce::File& dossier)
{
    auto fichiers = dossier.findChildFiles(juce::File::findFiles, false, juce::String("*") + EXTENSION);
    std::sort(fichiers.begin(), fichiers.end(),
              [](const juce::File& a, const juce::File& b) {
                  return a.getFileNameWithoutExtension().compareNatural(b.getFileNameWithoutExtension()) < 0;
              });
    return fichiers;
}

namespace
{
juce::String guillemets(const juce::String& nom)
{
    return juce::String::fromUTF8("« ") + nom + juce::String::fromUTF8(" »");
}

// A number as a preset file writes it: optional sign, digits, decimal point, exponent. The
// framework's reader takes any text and returns 0 for words, which would silently set 0.
bool estNombre(const juce::String& t)
{
    const auto s = t.trim();
    if (s.isEmpty() || s.length() > 32 || !s.containsOnly("0123456789.-+eE")) return false;
    return s.containsAnyOf("0123456789");
}
} // namespace

std::optional<Valeurs> lireTexte(const juce::String& texte, const juce::String& nom, juce::String& erreur)
{
    const auto abime = [&]
    {
        erreur = juce::String::fromUTF8("Réglage refusé : ") + guillemets(nom) +
                 juce::String::fromUTF8(" est abîmé ou incomplet. Rien n'a changé.");
        return std::nullopt;
    };
    // A preset file holds about sixteen elements. A text with far more tags is not one, and the
    // framework's XML parser recurses once per nesting level: refuse it before parsing.
    int balises = 0;
    for (auto c : texte)
        if (c == '<' && ++balises > 200) return abime();

    juce::XmlDocument document(texte);
    const auto xml = document.getDocumentElement();
    if (xml == nullptr) return abime();
    if (!xml->getTagName().equalsIgnoreCase("VASTELO"))
    {
        erreur = juce::String::fromUTF8("Réglage refusé : ") + guillemets(nom) +
                 juce::String::fromUTF8(" n'est pas un réglage de Vastelo. Rien n'a changé.");
        return std::nullopt;
    }

    // Every parameter, once, with a number: anything less and nothing is applied.
    Valeurs v{};
    std::array<bool, 14> vu{};
    for (auto* e : xml->getChildWithTagNameIterator("PARAM"))
    {
        const auto id = e->getStringAttribute("id");
        for (size_t i = 0; i < IDS.size(); ++i)
        {
            if (id != IDS[i]) continue;
            const auto texteValeur = e->getStringAttribute("value");
            const double d = texteValeur.getDoubleValue();
            if (vu[i] || !estNombre(texteValeur) || !std::isfinite(d)) return abime();
            v[i] = static_cast<float>(d);
            vu[i] = true;
        }
    }
    for (bool b : vu)
        if (!b) return abime();
    return v;
}

std::optional<Valeurs> lireFichier(const juce::File& fichier, juce::String& erreur)
{
    const auto nom = fichier.getFileName();
    const auto taille = fichier.getSize();
    if (taille > TAILLE_MAX)
    {
        erreur =
            juce::String::fromUTF8("Réglage refusé : ") + guillemets(nom) +
            juce::String::fromUTF8(" est bien trop gros pour être un réglage de Vastelo. Rien n'a changé.");
        return std::nullopt;
    }
    juce::MemoryBlock octets;
    if (!fichier.existsAsFile() || (taille > 0 && !fichier.loadFileAsData(octets)))
    {
        erreur = juce::String::fromUTF8("Réglage refusé : impossible de lire ") + guillemets(nom) + ".";
        return std::nullopt;
    }
    if (octets.isEmpty()) return lireTexte({}, nom, erreur);
    // The framework's XML parser reads past its buffer on a truncated multi-byte sequence.
    if (octets.getSize() > static_cast<size_t>(TAILLE_MAX) ||
        !juce::CharPointer_UTF8::isValidString(static_cast<const char*>(octets.getData()),
                                               static_cast<int>(octets.getSize())))
    {
        erreur = juce::String::fromUTF8("Réglage refusé : ") + guillemets(nom) +
                 juce::String::fromUTF8(" n'est pas un réglage de Vastelo. Rien n'a changé.");
        return std::nullopt;
    }
    return lireTexte(juce::String::fromUTF8(static_cast<const char*>(octets.getData()),
                                            static_cast<int>(octets.getSize())),
                     nom, erreur);
}

bool ecrireFichier(juce::AudioProcessor& processeur, const juce::File& fichier, juce::String& erreur)
{
    // The plug-in's own state writer, then its XML on several lines (the shape of the state).
    juce::MemoryBlock etat;
    processeur.getStateInformation(etat);
    const auto xml = juce::AudioProcessor::getXmlFromBinary(etat.getData(), static_cast<int>(etat.getSize()));
    const bool ok =
        xml != nullptr && fichier.getParentDirectory().createDirectory().wasOk() && xml->writeTo(fichier);
    if (!ok)
        erreur = juce::String::fromUTF8("Réglage non enregistré : impossible d'écrire ") +
                 guillemets(fichier.getFullPathName()) + ".";
    return ok;
}
} // namespace korvane::presets
