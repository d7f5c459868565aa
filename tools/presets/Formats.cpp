#include "Formats.h"

#include "DelaiProcessor.h"
#include "ModuleVst3.h"

namespace formats
{
namespace pr = korvane::presets;

juce::MemoryBlock etatDe(const pr::Preset& preset)
{
    DelaiProcessor processeur;
    pr::appliquer(processeur.etat, preset.valeurs);
    juce::MemoryBlock etat;
    processeur.getStateInformation(etat);
    return etat;
}

namespace
{
const juce::String URI = JucePlugin_LV2URI;
// Marks the manifest entries this tool adds, so that a second run replaces them.
const juce::String DEBUT_MANIFESTE = "# --- Factory presets (written by vastelo-presets) ---";

juce::String turtleTexte(const juce::String& s)
{
    return s.replace("\\", "\\\\").replace("\"", "\\\"");
}

juce::String uriPreset(const pr::Preset& p)
{
    return URI + ":preset-" + pr::identifiant(p.nom);
}

bool ecrireTexte(const juce::File& f, const juce::String& texte, juce::String& erreur)
{
    if (f.replaceWithText(texte, false, false, "\n")) return true;
    erreur = "cannot write " + f.getFullPathName();
    return false;
}
} // namespace

bool ecrireLv2(const juce::File& bundle, juce::String& erreur)
{
    const auto manifeste = bundle.getChildFile("manifest.ttl");
    if (!manifeste.existsAsFile())
    {
        erreur = "no manifest.ttl in " + bundle.getFullPathName();
        return false;
    }

    juce::String presets;
    presets << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
               "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
               "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
               "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";
    juce::String annonces;
    for (const auto& p : pr::usine())
    {
        const auto etat = etatDe(p);
        // The wrapper stores and retrieves its state as this one string property.
        presets << "<" << uriPreset(p) << ">\n"
                << "\ta pset:Preset ;\n"
                << "\tlv2:appliesTo <" << URI << "> ;\n"
                << "\trdfs:label \"" << turtleTexte(p.nom) << "\" ;\n"
                << "\trdfs:comment \"" << turtleTexte(p.description) << "\" ;\n"
                << "\tstate:state [\n"
                << "\t\t<" << URI << ":StateString> \"" << etat.toBase64Encoding() << "\"\n"
                << "\t] .\n\n";
        annonces << "<" << uriPreset(p) << ">\n"
                 << "\ta pset:Preset ;\n"
                 << "\tlv2:appliesTo <" << URI << "> ;\n"
                 << "\trdfs:seeAlso <presets.ttl> .\n\n";
    }

    // The framework's helper rewrites the manifest on each build; a rerun without it must not
    // announce the presets twice, so an earlier block of ours is cut off first. Redeclaring a
    // prefix with the same IRI is valid Turtle: the block stands on its own.
    auto texte = manifeste.loadFileAsString();
    if (const int i = texte.indexOf(DEBUT_MANIFESTE); i >= 0) texte = texte.substring(0, i);
    // The framework announces one preset per program; ours is the single, unnamed, do-nothing
    // program, which would show in hosts' preset lists as an empty entry among the real ones.
    const auto programme = "<" + URI + ":preset1>";
    if (const int i = texte.indexOf(programme); i >= 0)
    {
        const int fin = texte.indexOf(i, " .\n");
        const auto bloc = texte.substring(i, fin < 0 ? texte.length() : fin + 3);
        if (bloc.contains("rdfs:label \"\" ;")) texte = texte.replace(bloc, "");
    }
    texte = texte.trimEnd() + "\n\n" + DEBUT_MANIFESTE + "\n" +
            "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
            "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
            "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n\n" +
            annonces;
    return ecrireTexte(bundle.getChildFile("presets.ttl"), presets, erreur) &&
           ecrireTexte(manifeste, texte, erreur);
}

bool ecrireVst3(const juce::File& dossier, const juce::File& module, juce::String& erreur)
{
    if (!dossier.createDirectory())
    {
        erreur = "cannot create " + dossier.getFullPathName();
        return false;
    }
    const auto plugin = ModuleVst3::ouvrir(module, erreur);
    if (plugin == nullptr) return false;
    for (const auto& p : pr::usine())
    {
        juce::MemoryBlock donnees;
        if (!plugin->preset(etatDe(p), donnees, erreur)) return false;
        const auto fichier = dossier.getChildFile(pr::nomFichier(p.nom) + ".vstpreset");
        if (!fichier.replaceWithData(donnees.getData(), donnees.getSize()))
        {
            erreur = "cannot write " + fichier.getFullPathName();
            return false;
        }
    }
    return true;
}

namespace
{
juce::String base64Standard(const juce::MemoryBlock& donnees)
{
    return juce::Base64::toBase64(donnees.getData(), donnees.getSize());
}
} // namespace

bool ecrireAu(const juce::File& dossier, juce::String& erreur)
{
    if (!dossier.createDirectory())
    {
        erreur = "cannot create " + dossier.getFullPathName();
        return false;
    }
    for (const auto& p : pr::usine())
    {
        // The keys the Audio Unit base class writes in a preset, and the framework's own key for
        // the plug-in's state, which is what the wrapper restores. A property list's <data> is
        // standard base 64 (not the framework's own "size.chars" form used in the LV2 state).
        juce::String t;
        t << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
             "<plist version=\"1.0\">\n<dict>\n"
          << "\t<key>jucePluginState</key>\n\t<data>" << base64Standard(etatDe(p)) << "</data>\n"
          << "\t<key>manufacturer</key>\n\t<integer>" << static_cast<juce::int64>(JucePlugin_ManufacturerCode)
          << "</integer>\n"
          << "\t<key>name</key>\n\t<string>"
          << p.nom.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;") << "</string>\n"
          << "\t<key>subtype</key>\n\t<integer>" << static_cast<juce::int64>(JucePlugin_PluginCode)
          << "</integer>\n"
          << "\t<key>type</key>\n\t<integer>"
          << static_cast<juce::int64>(0x61756678) /* 'aufx' */ << "</integer>\n"
          << "\t<key>version</key>\n\t<integer>0</integer>\n"
          << "</dict>\n</plist>\n";
        if (!ecrireTexte(dossier.getChildFile(pr::nomFichier(p.nom) + ".aupreset"), t, erreur)) return false;
    }
    return true;
}
} // namespace formats
