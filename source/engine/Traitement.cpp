// Entry of the engine's per-sample processing: targets and echo time for the block, then the loop
// (BoucleVectorielle.inl) in slices, compiled for the widest instruction set the processor offers.

#include "Moteur.h"

namespace delai
{
// An unusable call returns before anything changes: the samples stay as they were and
// `duckingActuelDb` keeps its last value.
void Moteur::traiter(float* const* canaux, int nbCanaux, int nbEchantillons, const Reglages& reglages,
                     Traces* traces) noexcept
{
    if (canaux == nullptr || nbCanaux <= 0 || canaux[0] == nullptr || nbEchantillons <= 0 || !pret) return;

    poserCibles(reglages);
    poserTempsEcho(reglages);

    const bool stereo = nbCanaux >= 2 && canaux[1] != nullptr;
    // In mono the right pointer repeats the left one, so it is never null; `stereo` tells the two
    // cases apart.
    const Acces acces{canaux[0],
                      stereo ? canaux[1] : canaux[0],
                      traces != nullptr ? traces->niveauEchos : nullptr,
                      traces != nullptr ? traces->duckingDb : nullptr,
                      lignes[0].data(),
                      lignes[1].data(),
                      noyau.data(),
                      ecartsNoyau.data(),
                      poidsFondu.data(),
                      actuel.data(),
                      cible.data()};
    using Boucle = void (Moteur::*)(const Acces&, int, int) noexcept;
    // Row is `jeu`, column is stereo. Where the wider sets are not compiled, rows 1 and 2 repeat
    // row 0, so any `jeu` from 0 to 2 stays a valid index.
    static constexpr Boucle BOUCLES[3][2] = {
        {&Moteur::boucleVectorielle<0, false>, &Moteur::boucleVectorielle<0, true>},
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
        {&Moteur::boucleVectorielle<1, false>, &Moteur::boucleVectorielle<1, true>},
        {&Moteur::boucleVectorielle<2, false>, &Moteur::boucleVectorielle<2, true>},
#else
        {&Moteur::boucleVectorielle<0, false>, &Moteur::boucleVectorielle<0, true>},
        {&Moteur::boucleVectorielle<0, false>, &Moteur::boucleVectorielle<0, true>},
#endif
    };
    static constexpr Boucle REPOS[3][2] = {
        {&Moteur::boucleRepos<0, false>, &Moteur::boucleRepos<0, true>},
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
        {&Moteur::boucleRepos<1, false>, &Moteur::boucleRepos<1, true>},
        {&Moteur::boucleRepos<2, false>, &Moteur::boucleRepos<2, true>},
#else
        {&Moteur::boucleRepos<0, false>, &Moteur::boucleRepos<0, true>},
        {&Moteur::boucleRepos<0, false>, &Moteur::boucleRepos<0, true>},
#endif
    };
    const Boucle boucle = BOUCLES[jeu][stereo ? 1 : 0];
    const Boucle repos = REPOS[jeu][stereo ? 1 : 0];
    // The last slice takes what remains: a block of 2.5 × TRANCHE samples runs as two full slices
    // and a half one.
    for (int debut = 0; debut < nbEchantillons; debut += TRANCHE)
    {
        // peutReposer must run exactly once per slice, just before its loop: it reads the state
        // the previous slice left, and on entering rest it clears the filters and the oversampling
        // histories. One sample above the threshold anywhere in the slice sends the whole slice
        // through the full loop.
        const int n = nbEchantillons - debut < TRANCHE ? nbEchantillons - debut : TRANCHE;
        (this->*(peutReposer(acces, stereo, debut, n) ? repos : boucle))(acces, debut, n);
    }

    // Published once per block, after the last slice. Relaxed order is enough for a lone value,
    // but a reader may not infer from it that other data is ready.
    duckingActuelDb.store(static_cast<float>(profondeurDb), std::memory_order_relaxed);
}
} // namespace delai
