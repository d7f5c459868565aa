// Factory presets and preset files, at the processor: every factory value is a legal value of its
// parameter and comes back exactly; applying makes one gesture per parameter that changes; each
// preset's echo does what its name says; preset files round-trip and bad ones are refused.

#include "Outils.h"
#include "Presets.h"
#include "Reglages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
namespace pr = korvane::presets;
using hote::HoteTest;

std::string nomDe(const pr::Preset& p)
{
    return p.nom.toStdString();
}

// Counts the host notifications of each parameter: value changes, gesture starts and ends.
struct Ecouteur : juce::AudioProcessorListener
{
    std::map<int, int> valeurs, debuts, fins;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int i, float) override { ++valeurs[i]; }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int i) override { ++debuts[i]; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int i) override { ++fins[i]; }
};

TEST(PresetsUsine, UneDouzaineNommesDecritsEtDistincts)
{
    const auto& usine = pr::usine();
    EXPECT_GE(usine.size(), 10u);
    EXPECT_LE(usine.size(), 14u);
    std::set<juce::String> noms, identifiants;
    for (const auto& p : usine)
    {
        SCOPED_TRACE(nomDe(p));
        EXPECT_TRUE(noms.insert(p.nom).second) << "name used twice";
        const auto id = pr::identifiant(p.nom);
        EXPECT_TRUE(identifiants.insert(id).second) << "identifier used twice: " << id;
        EXPECT_TRUE(id.isNotEmpty() && id.containsOnly("abcdefghijklmnopqrstuvwxyz0123456789-")) << id;
        EXPECT_TRUE(p.description.isNotEmpty());
        EXPECT_FALSE(p.description.containsAnyOf("\r\n"));
        EXPECT_LE(p.description.length(), 120) << p.description;
        EXPECT_EQ(pr::trouverUsine(p.nom), &p);
    }
    EXPECT_EQ(pr::identifiant(juce::String::fromUTF8("Écho lointain sombre")), "echo-lointain-sombre");
    EXPECT_EQ(pr::identifiant(juce::String::fromUTF8("Rap 1/8 pointé")), "rap-1-8-pointe");
}

TEST(PresetsUsine, ChaqueValeurEstLegaleEtRevientExactement)
{
    for (const auto& p : pr::usine())
    {
        SCOPED_TRACE(nomDe(p));
        DelaiProcessor a, b;
        HoteTest ha(a), hb(b);
        for (size_t i = 0; i < IDS.size(); ++i)
        {
            const auto& plage = a.etat.getParameter(IDS[i])->getNormalisableRange();
            EXPECT_GE(p.valeurs[i], plage.start) << IDS[i];
            EXPECT_LE(p.valeurs[i], plage.end) << IDS[i];
        }
        pr::appliquer(a.etat, p.valeurs);
        hb.restaurer(ha.sauver());
        for (size_t i = 0; i < IDS.size(); ++i)
        {
            // A fresh instance given the preset, and one restored from its saved state, report
            // exactly the preset's values (each is on its parameter's step).
            EXPECT_EQ(a.parametres[i]->load(), p.valeurs[i]) << IDS[i];
            EXPECT_EQ(b.parametres[i]->load(), p.valeurs[i]) << IDS[i];
        }
        EXPECT_TRUE(pr::correspond(b.etat, p.valeurs));
    }
}

TEST(PresetsUsine, UnGesteParParametreQuiChangeEtAucunEnSuite)
{
    const auto& p = *pr::trouverUsine("Slapback court");
    DelaiProcessor proc;
    int differents = 0;
    for (size_t i = 0; i < IDS.size(); ++i)
        differents += pr::differe(*proc.etat.getParameter(IDS[i]), p.valeurs[i]) ? 1 : 0;
    ASSERT_GT(differents, 5);
    ASSERT_LT(differents, 14); // some parameters already hold the preset's value

    Ecouteur e;
    proc.addListener(&e);
    EXPECT_EQ(pr::appliquer(proc.etat, p.valeurs), differents);
    EXPECT_EQ(static_cast<int>(e.debuts.size()), differents);
    for (const auto& [i, n] : e.debuts)
    {
        EXPECT_EQ(n, 1) << IDS[static_cast<size_t>(i)];
        EXPECT_EQ(e.fins[i], 1) << IDS[static_cast<size_t>(i)];
        EXPECT_EQ(e.valeurs[i], 1) << IDS[static_cast<size_t>(i)];
    }
    e.debuts.clear();
    EXPECT_EQ(pr::appliquer(proc.etat, p.valeurs), 0);
    EXPECT_TRUE(e.debuts.empty());
    proc.removeListener(&e);
}

// --- What each preset's echo does, measured on the audio --------------------------------------

constexpr double FS = 48000.0;
constexpr double BPM = 98.0;

double tempsEchoS(const pr::Preset& p)
{
    if (p.valeurs[idx::sync] > 0.5f)
        return delai::NOIRES[static_cast<size_t>(p.valeurs[idx::note])] *
               delai::FACTEURS_RYTHME[static_cast<size_t>(p.valeurs[idx::rythme])] * 60.0 / BPM;
    return p.valeurs[idx::temps] / 1000.0;
}

// The echoes only (output minus the dry input, both channels summed in magnitude) of a preset
// given `entree` at 98 BPM.
juce::AudioBuffer<float> echos(const pr::Preset& p, const juce::AudioBuffer<float>& entree)
{
    DelaiProcessor proc;
    HoteTest h(proc);
    h.tete.tempo = BPM;
    h.preparer(FS, 512);
    pr::appliquer(proc.etat, p.valeurs);
    auto sortie = entree;
    h.traiter(sortie, {512});
    const float seche = juce::jmin(2.0f * (1.0f - p.valeurs[idx::mix] / 100.0f), 1.0f);
    const float gain = juce::Decibels::decibelsToGain(p.valeurs[idx::sortie]);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < sortie.getNumSamples(); ++i)
            sortie.setSample(c, i, sortie.getSample(c, i) - gain * seche * entree.getSample(c, i));
    return sortie;
}

float niveau(const juce::AudioBuffer<float>& b, int debut, int fin)
{
    debut = juce::jlimit(0, b.getNumSamples(), debut);
    fin = juce::jlimit(debut, b.getNumSamples(), fin);
    return std::max(outils::maxAbs(b, 0, debut, fin), outils::maxAbs(b, 1, debut, fin));
}

TEST(PresetsUsine, LePremierEchoArriveAuTempsDuPreset)
{
    for (const auto& p : pr::usine())
    {
        const double t = tempsEchoS(p);
        // Long enough for the whole search window below (up to one and a half echo times).
        const int longueur = 100 + static_cast<int>((1.5 * t + 0.1) * FS);
        const auto e = echos(p, hote::impulsion(2, longueur, 100, 0.5f));
        // The first echo: the loudest moment between half and one and a half echo times.
        const int debut = 100 + static_cast<int>(0.5 * t * FS);
        const int fin = 100 + static_cast<int>(1.5 * t * FS);
        int pic = debut;
        for (int i = debut; i < fin; ++i)
            if (std::max(std::abs(e.getSample(0, i)), std::abs(e.getSample(1, i))) >
                std::max(std::abs(e.getSample(0, pic)), std::abs(e.getSample(1, pic))))
                pic = i;
        const double mesureMs = (pic - 100) / FS * 1000.0;
        // Wow and flutter move the echo by a little; the tape preset moves it most.
        EXPECT_NEAR(mesureMs, t * 1000.0, 2.0) << nomDe(p) << ": first echo at " << mesureMs << " ms";
        EXPECT_GT(niveau(e, pic - 2, pic + 3), 0.01f) << nomDe(p);
    }
}

TEST(PresetsUsine, LeSlapbackNeRepeteQuUneFois)
{
    const auto& p = *pr::trouverUsine("Slapback court");
    const int d = static_cast<int>(0.110 * FS);
    const auto e = echos(p, hote::impulsion(2, 5 * d, 100, 0.5f));
    const float premier = niveau(e, 100 + d - 48, 100 + d + 48);
    const float ensuite = niveau(e, 100 + d + 480, 5 * d);
    const double ecart = juce::Decibels::gainToDecibels(ensuite / premier, -200.0f);
    EXPECT_LT(ecart, -60.0) << "after the repeat at 110 ms: " << ecart << " dB below it";
    // Centred: the same repeat on both sides.
    EXPECT_NEAR(outils::maxAbs(e, 0, 100 + d - 48, 100 + d + 48),
                outils::maxAbs(e, 1, 100 + d - 48, 100 + d + 48), 1e-6f);
}

// A voice-like phrase: a 220 Hz tone with harmonics at -12 dBFS for `dureeS`, then silence.
juce::AudioBuffer<float> phrase(double dureeS, double totalS)
{
    juce::AudioBuffer<float> b(2, static_cast<int>(totalS * FS));
    b.clear();
    for (int i = 0; i < static_cast<int>(dureeS * FS); ++i)
    {
        const double x = 2.0 * juce::MathConstants<double>::pi * 220.0 * i / FS;
        const auto v =
            static_cast<float>(0.25 * (std::sin(x) + 0.5 * std::sin(2 * x) + 0.25 * std::sin(3 * x)) / 1.75);
        b.setSample(0, i, v);
        b.setSample(1, i, v);
    }
    return b;
}

TEST(PresetsUsine, LesEnvoisSortentEntreLesPhrasesPasSousLaVoix)
{
    // Under the end of a 3 s phrase the echoes are held down; once the voice stops they come up.
    for (const char* nom : {"Envoi de fin de phrase", "Rap 1/8 pointé"})
    {
        const auto& p = *pr::trouverUsine(juce::String::fromUTF8(nom));
        const auto e = echos(p, phrase(3.0, 4.5));
        const float sous = niveau(e, static_cast<int>(2.4 * FS), static_cast<int>(3.0 * FS));
        const float apres = niveau(e, static_cast<int>(3.1 * FS), static_cast<int>(4.0 * FS));
        const double remontee = juce::Decibels::gainToDecibels(apres / sous);
        const double attendu = p.valeurs[idx::ducking] >= 100.0f ? 15.0 : 10.0;
        EXPECT_GT(remontee, attendu) << nom << ": echoes " << remontee << " dB louder after the phrase";
    }
}

TEST(PresetsUsine, LeDubMonteQuandLePingPongSEteint)
{
    // Feedback past 100 %: after a short phrase the repeats climb and are held by the saturation,
    // where the quarter-note ping-pong (35 %) dies away.
    const auto& dub = *pr::trouverUsine(juce::String::fromUTF8("Dub qui s'emballe"));
    const auto& pingpong = *pr::trouverUsine(juce::String::fromUTF8("Ping-pong à la noire"));
    const auto d = echos(dub, phrase(0.5, 11.0));
    const auto q = echos(pingpong, phrase(0.5, 11.0));
    const auto db = [](const juce::AudioBuffer<float>& b, double de, double a) {
        return juce::Decibels::gainToDecibels(niveau(b, static_cast<int>(de * FS), static_cast<int>(a * FS)));
    };
    const double dubTot = db(d, 0.5, 2.5), dubTard = db(d, 9.0, 11.0);
    const double ppTot = db(q, 0.5, 2.5), ppTard = db(q, 9.0, 11.0);
    EXPECT_GT(dubTard, dubTot) << "dub: " << dubTot << " dBFS early, " << dubTard << " dBFS after 9 s";
    EXPECT_LT(dubTard, 0.0);
    EXPECT_LT(ppTard, ppTot - 40.0) << "ping-pong: " << ppTot << " dBFS early, " << ppTard
                                    << " dBFS after 9 s";
}

// --- Preset files -----------------------------------------------------------------------------

struct Dossier
{
    juce::TemporaryFile temp;
    juce::File d = temp.getFile();
    Dossier() { d.createDirectory(); }
    ~Dossier() { d.deleteRecursively(); }
};

TEST(FichiersPresets, AllerRetourDesQuatorzeValeurs)
{
    Dossier dossier;
    DelaiProcessor a;
    HoteTest h(a);
    const pr::Valeurs voulu = {0.0f,   4.0f,  2.0f,  123.4f, 77.0f, 1.0f,  4321.0f,
                               432.0f, 33.0f, 44.0f, 55.0f,  66.0f, 77.0f, -5.5f};
    pr::appliquer(a.etat, voulu);
    const auto f = dossier.d.getChildFile(juce::String::fromUTF8("Mon réglage") + pr::EXTENSION);
    juce::String erreur;
    ASSERT_TRUE(pr::ecrireFichier(a, f, erreur)) << erreur;

    // The file has the saved state's shape.
    const auto xml = juce::parseXML(f);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "VASTELO");
    EXPECT_EQ(xml->getNumChildElements(), 14);
    EXPECT_LT(f.getSize(), 2048);

    const auto lu = pr::lireFichier(f, erreur);
    ASSERT_TRUE(lu.has_value()) << erreur;
    for (size_t i = 0; i < IDS.size(); ++i)
        EXPECT_EQ((*lu)[i], a.parametres[i]->load()) << IDS[i];
    EXPECT_EQ(pr::fichiersUtilisateur(dossier.d), juce::Array<juce::File>{f});

    // A name with accents, capital included, comes back from the folder as the menu lists it.
    const auto nom = juce::String::fromUTF8("Écho très doux");
    ASSERT_TRUE(pr::ecrireFichier(a, dossier.d.getChildFile(pr::nomFichier(nom) + pr::EXTENSION), erreur))
        << erreur;
    const auto fichiers = pr::fichiersUtilisateur(dossier.d);
    ASSERT_EQ(fichiers.size(), 2);
    const auto relu = fichiers[fichiers[0] == f ? 1 : 0];
    EXPECT_EQ(relu.getFileNameWithoutExtension(), nom);
    EXPECT_TRUE(pr::lireFichier(relu, erreur).has_value()) << erreur;
}

TEST(FichiersPresets, LeDossierDesReglagesDeChaquePlateforme)
{
    // Where each platform keeps an application's user files: ~/.config on Linux, Application Support
    // in the user's Library on macOS, the roaming application data on Windows.
    struct Cas
    {
        pr::Systeme systeme;
        const char* donnees; // the framework's user application data folder there
        const char* attendu;
    };
    for (const auto& c :
         {Cas{pr::Systeme::Linux, "/home/ana/.config", "/home/ana/.config/Korvane/Vastelo/Presets"},
          Cas{pr::Systeme::MacOS, "/Users/ana/Library",
              "/Users/ana/Library/Application Support/Korvane/Vastelo/Presets"},
          Cas{pr::Systeme::Windows, "C:\\Users\\Ana\\AppData\\Roaming",
              "C:\\Users\\Ana\\AppData\\Roaming\\Korvane\\Vastelo\\Presets"},
          Cas{pr::Systeme::Windows, "C:\\Users\\Ana\\AppData\\Roaming\\",
              "C:\\Users\\Ana\\AppData\\Roaming\\Korvane\\Vastelo\\Presets"}})
        EXPECT_EQ(pr::cheminUtilisateur(c.systeme, c.donnees), juce::String(c.attendu)) << c.donnees;

        // And on the platform the tests run on, from the user's own environment.
#if JUCE_WINDOWS
    const juce::String attendu =
        juce::SystemStats::getEnvironmentVariable("APPDATA", "?") + "\\Korvane\\Vastelo\\Presets";
#elif JUCE_MAC
    const juce::String attendu = juce::SystemStats::getEnvironmentVariable("HOME", "?") +
                                 "/Library/Application Support/Korvane/Vastelo/Presets";
#else
    const juce::String attendu =
        juce::SystemStats::getEnvironmentVariable("HOME", "?") + "/.config/Korvane/Vastelo/Presets";
#endif
    EXPECT_EQ(pr::dossierUtilisateur().getFullPathName(), attendu);
}

TEST(FichiersPresets, LesFichiersQuiNeSontPasDesReglagesSontRefuses)
{
    Dossier dossier;
    DelaiProcessor a;
    juce::String erreur;
    const auto bon = dossier.d.getChildFile(juce::String("bon") + pr::EXTENSION);
    ASSERT_TRUE(pr::ecrireFichier(a, bon, erreur));
    const auto texte = bon.loadFileAsString();
    const auto sansSortie = texte.replace("<PARAM id=\"sortie\" value=\"0.0\"/>", "");
    ASSERT_NE(sansSortie, texte);

    struct Cas
    {
        const char* nom;
        std::string contenu;
        const char* attendu; // part of the French message
    };
    std::string enorme(pr::TAILLE_MAX + 1, ' ');
    std::string profond;
    for (int i = 0; i < 20000; ++i) // 60 KB: under the size limit
        profond += "<a>";
    const std::vector<Cas> cas = {
        {"vide", "", "abîmé"},
        {"tronque", texte.substring(0, texte.length() / 2).toStdString(), "abîmé"},
        {"etranger", "<?xml version=\"1.0\"?><AUTREPLUGIN><PARAM id=\"mix\" value=\"1\"/></AUTREPLUGIN>",
         "n'est pas un réglage de Vastelo"},
        {"incomplet", sansSortie.toStdString(), "abîmé"},
        {"mot", texte.replace("value=\"35.0\"", "value=\"beaucoup\"").toStdString(), "abîmé"},
        {"infini", texte.replace("value=\"35.0\"", "value=\"1e999\"").toStdString(), "abîmé"},
        {"double", texte.replace("</VASTELO>", "<PARAM id=\"mix\" value=\"90\"/></VASTELO>").toStdString(),
         "abîmé"},
        {"binaire", std::string("\xff\xfe<VASTELO>\xc3"), "n'est pas un réglage de Vastelo"},
        {"profond", "<VASTELO>" + profond, "abîmé"},
        {"enorme", "<VASTELO>" + enorme + "</VASTELO>", "trop gros"},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        const auto f = dossier.d.getChildFile(juce::String(c.nom) + pr::EXTENSION);
        // (The framework deletes a file given no bytes: an empty file is created instead.)
        ASSERT_TRUE(c.contenu.empty() ? f.create().wasOk()
                                      : f.replaceWithData(c.contenu.data(), c.contenu.size()));
        ASSERT_TRUE(f.existsAsFile());
        erreur.clear();
        EXPECT_FALSE(pr::lireFichier(f, erreur).has_value());
        EXPECT_TRUE(erreur.startsWith(juce::String::fromUTF8("Réglage refusé : "))) << erreur;
        EXPECT_TRUE(erreur.contains(juce::String::fromUTF8(c.attendu))) << erreur;
    }
    erreur.clear();
    EXPECT_FALSE(pr::lireFichier(dossier.d.getChildFile("absent.vastelo"), erreur).has_value());
    EXPECT_TRUE(erreur.contains("impossible de lire")) << erreur;
}
} // namespace
