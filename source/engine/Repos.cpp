// When a slice of the engine may rest: the echoes are silent and stay so through the slice.

#include "Moteur.h"

#include <cmath>

namespace delai
{
namespace
{
// True when no sample of the slice is above `seuil` (a sample that is not finite counts as 0 in the
// loop, so as silent here).
bool silencieux(const float* x, int n, double seuil) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const double v = x[i];
        if (std::fabs(v) > seuil && std::isfinite(v)) return false;
    }
    return true;
}

bool petit(const EtatSvf& e) noexcept
{
    return std::fabs(e.z1) < Moteur::SEUIL_BOUCLE && std::fabs(e.z2) < Moteur::SEUIL_BOUCLE;
}
} // namespace

bool Moteur::peutReposer(const Acces& acces, bool stereo, int debut, int n) noexcept
{
    // Every slot the reads may reach was written after the loop last held something above SEUIL_BOUCLE
    // (lignesSilencieuses: the bound porteeLectures, which a timeline position asks too). The
    // oversampling histories reach 128 base samples back: 256 quiet samples cover them and the
    // filters' inputs.
    const bool repos = !enMouvement && !fondu && retard == cibleRetard && calme >= 256 &&
                       lignesSilencieuses() && petit(etatsHaut[0]) && petit(etatsHaut[1]) &&
                       petit(etatsBas[0]) && petit(etatsBas[1]) &&
                       silencieux(acces.gauche + debut, n, SEUIL_ENTREE) &&
                       (!stereo || silencieux(acces.droite + debut, n, SEUIL_ENTREE));
    if (repos && !auRepos)
    {
        // What the loop still holds is below SEUIL_BOUCLE: it becomes exact silence, so the loop
        // starts again from a clean state when sound returns.
        etatsHaut = {};
        etatsBas = {};
        viderSurechStereo(surech);
        depuisFort = 0;
    }
    auRepos = repos;
    return repos;
}
} // namespace delai
