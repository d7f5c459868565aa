#include "Reglages.h"

#include <algorithm>
#include <cmath>

namespace delai
{
namespace
{
// The tempo range the host can plausibly report; 120 BPM when it reports nothing usable.
double tempoAssaini(double tempo) noexcept
{
    return assainir(tempo, 120.0, 20.0, 999.0);
}
} // namespace

double assainir(double valeur, double defaut, double bas, double haut) noexcept
{
    if (!std::isfinite(valeur)) return defaut;
    return std::clamp(valeur, bas, haut);
}

double tempsEchoSecondes(const Reglages& reglages) noexcept
{
    double secondes = 0.0;
    if (reglages.sync)
    {
        const int note = std::clamp(reglages.note, 0, 5);
        const int rythme = std::clamp(reglages.rythme, 0, 2);
        secondes = NOIRES[note] * FACTEURS_RYTHME[rythme] * 60.0 / tempoAssaini(reglages.tempo);
    }
    else
    {
        secondes = assainir(reglages.temps, 300.0, 3.0, 2000.0) / 1000.0;
    }
    return std::clamp(secondes, 0.003, 6.0);
}

void notePlusProche(double ms, double tempo, int& note, int& rythme)
{
    const double noire = 60000.0 / tempoAssaini(tempo); // ms per quarter note
    note = 3;
    rythme = 0;
    if (std::isnan(ms)) return;
    ms = std::max(ms, 0.001);

    // Distances are compared on a log scale (a ratio is what the ear hears). The 1e-9 handicap makes
    // a dotted or triplet value that is exactly as close as a straight one lose to it.
    double meilleure = INFINITY;
    for (int n = 0; n < 6; ++n)
        for (int r = 0; r < 3; ++r)
        {
            const double duree = noire * NOIRES[n] * FACTEURS_RYTHME[r];
            const double distance = std::fabs(std::log(ms / duree)) + (r == 0 ? 0.0 : 1e-9);
            if (distance < meilleure)
            {
                meilleure = distance;
                note = n;
                rythme = r;
            }
        }
}
} // namespace delai
