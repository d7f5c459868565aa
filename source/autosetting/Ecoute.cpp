#include "Ecoute.h"
#include "EcouteDetail.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace delai::autodelai
{
namespace detail
{
namespace
{
constexpr double RACINE2 = 1.4142135623730951;

// Shared part of both designs: K = tan(π·fc/fs) and the normaliser n = 1 + √2·K + K².
struct Prewarp
{
    double k2, n, a1, a2;
};

Prewarp prewarp(double fc, double sampleRate) noexcept
{
    const double f = std::min(fc, 0.45 * sampleRate);
    const double k = std::tan(juce::MathConstants<double>::pi * f / sampleRate);
    const double k2 = k * k;
    const double n = 1.0 + RACINE2 * k + k2;
    return {k2, n, (2.0 * k2 - 2.0) / n, (1.0 - RACINE2 * k + k2) / n};
}
} // namespace

Section Section::passeBas(double fc, double sampleRate) noexcept
{
    const auto p = prewarp(fc, sampleRate);
    Section s;
    s.b0 = p.k2 / p.n;
    s.b1 = 2.0 * p.k2 / p.n;
    s.b2 = s.b0;
    s.a1 = p.a1;
    s.a2 = p.a2;
    return s;
}

Section Section::passeHaut(double fc, double sampleRate) noexcept
{
    const auto p = prewarp(fc, sampleRate);
    Section s;
    s.b0 = 1.0 / p.n;
    s.b1 = -2.0 / p.n;
    s.b2 = s.b0;
    s.a1 = p.a1;
    s.a2 = p.a2;
    return s;
}

int tramesEnPause(const std::vector<bool>& sonore)
{
    // A run counts from its 25th silent frame on, and then wholly: 25 at once, then 1 per frame.
    constexpr int RUN_MINIMUM = 25;
    int pause = 0;
    int run = 0;
    for (const bool s : sonore)
    {
        if (s)
        {
            run = 0;
            continue;
        }
        ++run;
        if (run == RUN_MINIMUM)
            pause += RUN_MINIMUM;
        else if (run > RUN_MINIMUM)
            ++pause;
    }
    return pause;
}

std::vector<double> lisser(const std::vector<double>& niveaux)
{
    const int f = static_cast<int>(niveaux.size());
    std::vector<double> u(niveaux.size());
    for (int j = 0; j < f; ++j)
    {
        const int debut = std::max(0, j - 2);
        const int fin = std::min(f - 1, j + 2);
        double somme = 0.0;
        for (int k = debut; k <= fin; ++k)
            somme += niveaux[static_cast<size_t>(k)];
        u[static_cast<size_t>(j)] = somme / (fin - debut + 1);
    }
    return u;
}

std::vector<int> attaques(const std::vector<double>& u, double plancher)
{
    constexpr double HYSTERESIS_DB = 4.0;
    constexpr double PLANCHER_ABSOLU_DB = -65.0;
    constexpr int ECART_MINIMUM = 10; // frames: two syllables closer than 100 ms count once

    std::vector<int> liste;
    if (u.empty()) return liste;

    bool montee = true;
    double v = u[0];
    int candidat = 0;
    for (size_t l = 1; l < u.size(); ++l)
    {
        const double x = u[l];
        if (montee)
        {
            if (x > v)
            {
                v = x;
                candidat = static_cast<int>(l);
            }
            else if (x < v - HYSTERESIS_DB)
            {
                if (v > plancher && v > PLANCHER_ABSOLU_DB &&
                    (liste.empty() || candidat - liste.back() >= ECART_MINIMUM))
                    liste.push_back(candidat);
                montee = false;
                v = x;
            }
        }
        else
        {
            if (x < v)
            {
                v = x; // follow the valley down
            }
            else if (x > v + HYSTERESIS_DB)
            {
                montee = true;
                candidat = static_cast<int>(l);
                v = x;
            }
        }
    }
    return liste;
}

double medianeHaute(std::vector<double> valeurs)
{
    if (valeurs.empty()) return 0.0;
    std::sort(valeurs.begin(), valeurs.end());
    return valeurs[valeurs.size() / 2];
}
} // namespace detail

namespace
{
// Power to dB, with a −200 dB floor for digital silence.
double enDb(double puissance) noexcept
{
    return 10.0 * std::log10(puissance + 1e-20);
}

// The recording's samples as the analysis sees them. A non-finite sample (a host glitch caught in
// the capture) counts as silence: one NaN would otherwise poison every filter state after it.
double propre(float x) noexcept
{
    return std::isfinite(x) ? static_cast<double>(x) : 0.0;
}
} // namespace

Ecoute ecouter(const juce::AudioBuffer<float>& son, double sampleRate)
{
    using detail::Section;
    constexpr double TRAME_S = 0.01;
    constexpr int TRAMES_MINIMUM = 10;

    const int canaux = son.getNumChannels();
    const int echantillons = son.getNumSamples();
    // Also refuses a rate that is not finite, and one so large that a frame would not fit.
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate) || canaux < 1 ||
        TRAME_S * sampleRate > static_cast<double>(echantillons))
        return {};

    const int g = std::max(1, static_cast<int>(std::lround(TRAME_S * sampleRate)));
    const int f = echantillons / g;
    if (f < TRAMES_MINIMUM) return {};

    // Three chains of two identical sections each: 24 dB per octave.
    std::array<Section, 4> voix = {
        Section::passeHaut(300.0, sampleRate), Section::passeHaut(300.0, sampleRate),
        Section::passeBas(3000.0, sampleRate), Section::passeBas(3000.0, sampleRate)};
    std::array<Section, 2> grave = {Section::passeBas(150.0, sampleRate),
                                    Section::passeBas(150.0, sampleRate)};
    std::array<Section, 2> aigu = {Section::passeHaut(5000.0, sampleRate),
                                   Section::passeHaut(5000.0, sampleRate)};

    const float* gauche = son.getReadPointer(0);
    const float* droite = canaux > 1 ? son.getReadPointer(1) : nullptr;

    std::vector<double> niveauTrame(static_cast<size_t>(f));
    std::vector<double> niveauVoix(static_cast<size_t>(f));
    double e = 0.0, eGrave = 0.0, eAigu = 0.0;

    for (int i = 0; i < f; ++i)
    {
        double sx = 0.0, sv = 0.0;
        for (int k = i * g, fin = i * g + g; k < fin; ++k)
        {
            const double x =
                droite != nullptr ? (propre(gauche[k]) + propre(droite[k])) / 2.0 : propre(gauche[k]);
            double v = x;
            for (auto& s : voix)
                v = s.traiter(v);
            double l = x;
            for (auto& s : grave)
                l = s.traiter(l);
            double h = x;
            for (auto& s : aigu)
                h = s.traiter(h);
            sx += x * x;
            sv += v * v;
            eGrave += l * l;
            eAigu += h * h;
        }
        e += sx;
        niveauTrame[static_cast<size_t>(i)] = enDb(sx / g);
        niveauVoix[static_cast<size_t>(i)] = enDb(sv / g);
    }

    Ecoute r;
    if (e > 0.0)
    {
        r.partGrave = eGrave / e;
        r.partAigu = eAigu / e;
    }
    r.partMedium = std::max(0.0, 1.0 - r.partGrave - r.partAigu);

    // Activity: a frame sounds when it is above −70 dB and within 30 dB of the loudest frame.
    const double lMax = *std::max_element(niveauTrame.begin(), niveauTrame.end());
    std::vector<bool> sonore(static_cast<size_t>(f));
    int actives = 0;
    for (size_t i = 0; i < sonore.size(); ++i)
    {
        sonore[i] = niveauTrame[i] > -70.0 && niveauTrame[i] > lMax - 30.0;
        actives += sonore[i] ? 1 : 0;
    }
    r.partActive = static_cast<double>(actives) / f;
    r.tempsActif = actives * TRAME_S;
    const double phrase = (f - detail::tramesEnPause(sonore)) * TRAME_S;

    // Onsets on the smoothed voice-band level, 25 dB under its loudest point at most.
    const auto u = detail::lisser(niveauVoix);
    const double uMax = *std::max_element(u.begin(), u.end());
    const auto liste = detail::attaques(u, uMax - 25.0);
    r.syllabesParSeconde = static_cast<double>(liste.size()) / std::max(phrase, 0.5);

    // Decay: the full-band level 12 frames (120 ms) after each onset.
    constexpr int RETARD_CHUTE = 12;
    std::vector<double> chutes;
    for (const int p : liste)
        if (p + RETARD_CHUTE < f)
            chutes.push_back(niveauTrame[static_cast<size_t>(p)] -
                             niveauTrame[static_cast<size_t>(p + RETARD_CHUTE)]);
    r.chuteDb = detail::medianeHaute(std::move(chutes));
    return r;
}
} // namespace delai::autodelai
