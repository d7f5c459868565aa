#pragma once

// Helpers shared by the engine tests: signals, block-wise rendering and simple measurements.

#include "Moteur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace essai
{
inline constexpr double PI = std::numbers::pi;

// Settings under which a repeat is the input, only delayed: no feedback, no modulation, no drive,
// high cut off, low cut at its lowest, echoes at full level beside an untouched dry signal.
inline delai::Reglages reglagesTransparents()
{
    delai::Reglages r;
    r.feedback = 0.0f;
    r.modulation = 0.0f;
    r.drive = 0.0f;
    r.coupeHaut = 20000.0f;
    r.coupeBas = 20.0f;
    r.mix = 50.0f;
    r.mode = 1;
    return r;
}

// Deterministic white noise, uniform in [-amplitude, amplitude).
inline std::vector<float> bruit(int n, float amplitude, std::uint32_t graine = 1u)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (auto& x : v)
    {
        graine = graine * 1664525u + 1013904223u;
        x = amplitude * static_cast<float>(static_cast<double>(graine >> 8) / 8388608.0 - 1.0);
    }
    return v;
}

inline std::vector<float> sinus(int n, double frequence, double fs, double amplitude)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * PI * frequence * i / fs));
    return v;
}

// A Hann-windowed tone burst of `n` samples.
inline std::vector<float> salve(int n, double frequence, double fs, double amplitude)
{
    auto v = sinus(n, frequence, fs, amplitude);
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] *= static_cast<float>(0.5 - 0.5 * std::cos(2.0 * PI * i / (n - 1)));
    return v;
}

// Processes `gauche` (and `droite` when not null) in place in blocks of `bloc` samples from `debut` to
// `fin`. Traces, when given, are written at the same positions.
inline void rendre(delai::Moteur& moteur, const delai::Reglages& r, std::vector<float>& gauche,
                   std::vector<float>* droite, int bloc, int debut = 0, int fin = -1,
                   std::vector<float>* niveau = nullptr, std::vector<float>* ducking = nullptr)
{
    if (fin < 0 || fin > static_cast<int>(gauche.size())) fin = static_cast<int>(gauche.size());
    for (int i = debut; i < fin; i += bloc)
    {
        const int n = std::min(bloc, fin - i);
        float* canaux[2] = {gauche.data() + i, droite != nullptr ? droite->data() + i : nullptr};
        delai::Moteur::Traces traces{niveau != nullptr ? niveau->data() + i : nullptr,
                                     ducking != nullptr ? ducking->data() + i : nullptr};
        moteur.traiter(canaux, droite != nullptr ? 2 : 1, n, r, &traces);
    }
}

inline int indiceMaxAbs(const std::vector<float>& v, int debut, int fin)
{
    int meilleur = debut;
    for (int i = debut; i < fin; ++i)
        if (std::fabs(v[static_cast<size_t>(i)]) > std::fabs(v[static_cast<size_t>(meilleur)])) meilleur = i;
    return meilleur;
}

inline double efficace(const std::vector<float>& v, int debut, int fin)
{
    double s = 0.0;
    for (int i = debut; i < fin; ++i)
        s += static_cast<double>(v[static_cast<size_t>(i)]) * v[static_cast<size_t>(i)];
    return std::sqrt(s / std::max(1, fin - debut));
}

// Mean frequency over [debut, fin) from the first and last rising zero crossings, located to a
// fraction of a sample by linear interpolation.
inline double frequenceMesuree(const std::vector<float>& v, int debut, int fin, double fs)
{
    double premier = -1.0;
    double dernier = -1.0;
    int cycles = -1;
    for (int i = debut + 1; i < fin; ++i)
    {
        const double a = v[static_cast<size_t>(i - 1)];
        const double b = v[static_cast<size_t>(i)];
        if (a < 0.0 && b >= 0.0)
        {
            const double t = (i - 1) + a / (a - b);
            if (premier < 0.0) premier = t;
            dernier = t;
            ++cycles;
        }
    }
    return cycles > 0 ? cycles * fs / (dernier - premier) : 0.0;
}

inline double pasMax(const std::vector<float>& v, int debut, int fin)
{
    double m = 0.0;
    for (int i = std::max(1, debut); i < fin; ++i)
        m = std::max(
            m, std::fabs(static_cast<double>(v[static_cast<size_t>(i)]) - v[static_cast<size_t>(i - 1)]));
    return m;
}
} // namespace essai
