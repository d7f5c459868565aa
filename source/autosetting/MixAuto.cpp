/*
 * Sorts a track name into a role by looking for keywords, then lets that role, together with
 * measurements of the recording, pick a sound family. classer lowers a copy of the name and runs a
 * chain of tests where the first hit returns, so keywords are written in lower case and a new one
 * has to be checked against the tests above it. familleImposee takes the role from there; an empty
 * optional means that the name settles nothing. No state is kept between calls.
 */
#include "MixAuto.h"

#include <string_view>

namespace korvane::mixauto
{
namespace
{
// Serves short keywords that also turn up inside longer words: "subdrop" contains "bd" but does
// not start with it, so it gets past the kick test and ends as sub.
bool commencePar(const std::string& texte, std::initializer_list<const char*> mots)
{
    const std::string_view t(texte);
    for (const char* mot : mots)
        if (t.starts_with(mot)) return true;
    return false;
}

bool lettreAscii(char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "rim" at position 0 or after a byte that is not an ASCII letter (so "SD rim" and "rim_2" but
// not "Prime" or "Trim"). Bytes of multi-byte UTF-8 characters count as separators.
bool rimEnDebutDeMot(const std::string& texte)
{
    // The search resumes one byte after a miss, because a later hit may still count: in "trim
    // rim", position 1 follows a letter but position 5 follows a space. Testing pos == 0 first
    // keeps texte[pos - 1] inside the string.
    for (auto pos = texte.find("rim"); pos != std::string::npos; pos = texte.find("rim", pos + 1))
        if (pos == 0 || !lettreAscii(texte[pos - 1])) return true;
    return false;
}

std::string minusculesAscii(std::string texte)
{
    for (char& c : texte)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return texte;
}
} // namespace

bool contient(const std::string& texte, std::initializer_list<const char*> mots)
{
    for (const char* mot : mots)
        if (texte.find(mot) != std::string::npos) return true;
    return false;
}

Role classer(const std::string& nom)
{
    const std::string t = minusculesAscii(nom);

    // The order carries meaning: buses win over everything, kick before snare before generic drum
    // words, sub before bass, backing vocals before lead vocals, vocals before instruments.
    if (contient(t,
                 {"st out", "stereo out", "master", "/", "bus", "aux", "somme", "sum", "stack", "group"}) ||
        commencePar(t, {"out ", "out1", "output", "grp", "fx bus"}))
        return Role::bus;
    if (contient(t, {"kick", "kck", "kic"}) || commencePar(t, {"bd"})) return Role::kick;
    if (contient(t, {"snare", "snr", "clap", "clp", "snap"})) return Role::caisseClaire;
    if (rimEnDebutDeMot(t)) return Role::caisseClaire;
    if (commencePar(t, {"sn"})) return Role::caisseClaire;
    // Standing before the bass test, this makes "Bass Drum" a drum track.
    if (contient(t, {"kit", "drum", "drm", "batterie", "loop", "break"})) return Role::batterie;
    if (contient(t, {"hh", "h-h", "hat", "cym", "ride", "crash", "shak", "shk", "tamb", "perc", "conga",
                     "bongo", "toms"}))
        return Role::percussions;
    if (contient(t, {"sub", "808"})) return Role::sub;
    if (contient(t, {"bass", "bss"})) return Role::basse;
    // Both spellings are listed since the search compares bytes, and the UTF-8 "œ" does not equal
    // "oe".
    if (contient(t, {"choir", "choeur", "chœur", "bvox", "bgv", "back", "adlib", "ad lib", "harmo"}))
        return Role::choeurs;
    if (contient(t, {"vox", "voc", "voix", "vocal", "chant", "rap"})) return Role::voixLead;
    if (contient(t,
                 {"fx", "riser", "sweep", "impact", "noise", "uplift", "downlift", "whoosh", "atmo", "amb"}))
        return Role::effets;
    if (contient(t, {"pad", "string", "str", "violin", "viol", "cello", "chord", "piano", "pno", "keys",
                     "organ", "orgue", "harp", "glsp", "glock", "bell", "orch", "rhodes"}))
        return Role::nappes;
    if (contient(t, {"lead", "trmpt", "trump", "trp", "sax", "flute", "flsolo", "solo", "gtr", "guit",
                     "pluck", "brass", "brs", "horn", "tbn", "trombone", "melo", "arp"}))
        return Role::instrumentLead;
    return Role::inconnu;
}

std::optional<delai::autodelai::Famille> familleImposee(Role role, const delai::autodelai::Ecoute& e) noexcept
{
    using delai::autodelai::Famille;
    switch (role)
    {
    case Role::kick:
    case Role::caisseClaire:
    case Role::percussions:
    case Role::batterie:
        return Famille::batterie;
    case Role::basse:
    case Role::sub:
        // A share of 0.08 imposes nothing, and neither does the all-zero Ecoute of a recording
        // that could not be analysed.
        if (e.partGrave >= 0.1) return Famille::basse;
        return std::nullopt;
    case Role::voixLead:
        // An unanalysed recording has a rate of 0 and so falls to plain Voix.
        return e.syllabesParSeconde >= 4.5 ? Famille::voixRapRapide : Famille::voix;
    case Role::choeurs:
        return Famille::voix;
    case Role::instrumentLead:
        return Famille::lead;
    case Role::nappes:
        return Famille::nappes;
    case Role::effets:
        return Famille::effets;
    case Role::inconnu:
    case Role::bus:
        break;
    }
    return std::nullopt;
}
} // namespace korvane::mixauto
