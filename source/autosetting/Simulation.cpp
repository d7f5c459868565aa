#include "CalculDetail.h"
#include "Moteur.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace delai::autodelai::detail
{
namespace
{
// A non-finite sample (the engine treats it as silence) adds nothing to either energy.
double carre(float x) noexcept
{
    return std::isfinite(x) ? static_cast<double>(x) * static_cast<double>(x) : 0.0;
}
} // namespace

double mesurerEcartDb(const juce::AudioBuffer<float>& son, double sampleRate, const delai::Reglages& reglages,
                      double debutS)
{
    // Small blocks keep the scratch buffer small; the engine's result does not depend on them.
    constexpr int BLOC = 4096;

    const int total = son.getNumSamples();
    const int nc = son.getNumChannels() >= 2 ? 2 : 1;
    if (total < 1 || son.getNumChannels() < 1) return 0.0;

    // The engine carries its oversampling states and filter designs inline: a large object, kept off
    // the worker thread's stack.
    auto moteur = std::make_unique<delai::Moteur>();
    moteur->preparer(sampleRate, BLOC, nc);

    std::vector<float> brouillon(static_cast<size_t>(nc) * BLOC); // std::bad_alloc on failure
    float* canaux[2] = {brouillon.data(), nc > 1 ? brouillon.data() + BLOC : nullptr};

    double es = 0.0, ee = 0.0;
    long long nbSec = 0, nbEchos = 0;
    const bool vide = son.hasBeenCleared();

    for (int debutBloc = 0; debutBloc < total; debutBloc += BLOC)
    {
        const int n = std::min(BLOC, total - debutBloc);
        for (int c = 0; c < nc; ++c)
        {
            float* dst = canaux[c];
            if (vide)
            {
                std::fill(dst, dst + n, 0.0f);
                continue;
            }
            const float* src = son.getReadPointer(c, debutBloc);
            std::copy(src, src + n, dst);
            for (int i = 0; i < n; ++i)
                es += carre(src[i]);
        }
        nbSec += static_cast<long long>(nc) * n;

        moteur->traiter(canaux, nc, n, reglages, nullptr);

        for (int i = 0; i < n; ++i)
        {
            if (static_cast<double>(debutBloc + i) / sampleRate < debutS) continue;
            for (int c = 0; c < nc; ++c)
                ee += carre(canaux[c][i]);
            nbEchos += nc;
        }
    }

    if (nbEchos > 0 && es > 0.0)
        return 10.0 *
               std::log10((ee / static_cast<double>(nbEchos) + 1e-30) / (es / static_cast<double>(nbSec)));
    return 0.0;
}
} // namespace delai::autodelai::detail
