/*
 * Assembles the one-line French summary of an auto-setting, appending fragments in a fixed order
 * from family name to Mix. Mode, Feedback and Ducking come from the family's preset, the other
 * figures from the arguments. Two tempos are involved: tempo is the one printed, tempoTravail the
 * one the note's milliseconds are worked out from.
 */
#include "CalculDetail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace delai::autodelai::detail
{
namespace
{
// An integer-valued double in plain decimal, whatever its size ("%.0f" never switches to an
// exponent).
juce::String entier(double x)
{
    // The largest finite double has 309 digits before the point, so sign and terminator still fit.
    char texte[400];
    std::snprintf(texte, sizeof texte, "%.0f", x);
    return texte;
}

juce::String utf8(const char* texte)
{
    return juce::String::fromUTF8(texte);
}
} // namespace

juce::String resumer(Famille f, const Ecoute& e, double tempo, Note n, double tempoTravail, int mix)
{
    const auto& p = preset(f);
    auto resume = utf8(libelle(f));

    if (f == Famille::voixRapRapide || f == Famille::voix)
        resume << " (" << juce::String(e.syllabesParSeconde, 1).replaceCharacter('.', ',') << " syllabes/s)";

    // An infinite host tempo is timed at 120 BPM like an unknown one, and said so.
    if (tempo > 0.0 && std::isfinite(tempo))
        resume << utf8(" à ") << entier(arrondiPair(tempo)) << " BPM";
    else
        resume << " (tempo inconnu : 120 BPM)";

    // Each suffix brings its own leading space, so a straight note adds nothing.
    static constexpr const char* RYTHMES[3] = {"", " pointé", " triolet"};
    static constexpr const char* MODES[3] = {" en mono", " en stéréo", " en ping-pong"};
    resume << " : " << delai::NOMS_NOTES[std::clamp(n.note, 0, 5)]
           << utf8(RYTHMES[std::clamp(n.rythme, 0, 2)]) << " ("
           << entier(arrondiPair(msNote(n, tempoTravail))) << " ms)";
    resume << utf8(MODES[std::clamp(p.mode, 0, 2)]);
    resume << ", Feedback " << entier(arrondiPair(p.feedback)) << " %";
    if (p.ducking > 0.0f) resume << ", Ducking " << entier(arrondiPair(p.ducking)) << " %";
    // The 500 Hz is literal text repeating coupeBas of the Basse / 808 preset: change both
    // together.
    if (f == Famille::voixRapRapide)
        resume << utf8(" (les échos sortent entre les phrases)");
    else if (f == Famille::basse)
        resume << " (Low Cut 500 Hz : le grave reste net)";
    resume << ", Mix " << mix << " %";
    return resume;
}
} // namespace delai::autodelai::detail
