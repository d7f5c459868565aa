/*
 * Turns a recording into an echo proposal. `calculer` drives the steps: `ecouter` measures the
 * sound, `familleFinale` picks a family from those measures and the track name, and `preset`
 * supplies its settings. The note must be fitted to the tempo before the engine's trial run, since
 * its length decides when echoes start to count; the level measured there then gives the mix.
 */
#include "Calcul.h"
#include "CalculDetail.h"
#include "MixAuto.h"

#include <algorithm>
#include <cmath>

namespace delai::autodelai
{
namespace detail
{
Famille familleDuSon(const Ecoute& e) noexcept
{
    // The first match wins, so order matters: drums are tried before voices. Shares of 0.1 low,
    // 0.1 high and 0.8 medium at 5 onsets per second pass both tests and reach `voixRapRapide`.
    if (e.partGrave > 0.6) return Famille::basse;
    if (e.syllabesParSeconde >= 2.0 && (e.partGrave >= 0.3 || e.partAigu >= 0.4)) return Famille::batterie;
    if (e.syllabesParSeconde >= 2.5 && e.partMedium >= 0.6)
        return e.syllabesParSeconde < 4.5 ? Famille::voix : Famille::voixRapRapide;
    if (e.chuteDb > 15.0) return e.syllabesParSeconde >= 1.5 ? Famille::batterie : Famille::lead;
    return Famille::lead;
}

Famille familleFinale(const Ecoute& e, const juce::String& nomPiste)
{
    const auto famille = familleDuSon(e);
    const auto nom = nomPiste.trim();
    if (nom.isEmpty()) return famille;
    const auto role = korvane::mixauto::classer(nom.toStdString());
    return korvane::mixauto::familleImposee(role, e).value_or(famille);
}

double tempoChanson(double tempo) noexcept
{
    return tempo > 0.0 ? tempo : 120.0;
}

double tempoDeTravail(double t) noexcept
{
    // `std::clamp` would let NaN through; an infinite tempo becomes 120 here, not 999.
    if (!std::isfinite(t)) return 120.0;
    return std::clamp(t, 20.0, 999.0);
}

double secondesNote(Note n, double tempoTravail) noexcept
{
    const int note = std::clamp(n.note, 0, 5);
    const int rythme = std::clamp(n.rythme, 0, 2);
    return delai::NOIRES[note] * delai::FACTEURS_RYTHME[rythme] * 60.0 / tempoTravail;
}

double msNote(Note n, double tempoTravail) noexcept
{
    const double s = secondesNote(n, tempoTravail);
    if (s < 0.003) return 3.0;
    return std::min(s, 6.0) * 1000.0;
}

Note ajusterNote(const Preset& p, double tempoTravail) noexcept
{
    Note n{p.note, p.rythme};
    while (msNote(n, tempoTravail) > p.msMax && n.note > 0)
        --n.note;
    // This loop has the last word: if neighbouring notes last 250 and 500 ms and the bounds are
    // 300 and 350, the first loop goes down to 250 and this one returns to 500, above msMax.
    while (msNote(n, tempoTravail) < p.msMin && n.note <= 4)
        ++n.note;
    return n;
}

int mixPourEcart(double cibleDb, double ecartDb) noexcept
{
    // The engine's echo gain is 2 × mix up to 50 %: at mix 50 the echoes sit where they measured
    // at mix 100, so the wanted level scales 50 % by the missing dB.
    const double mix = std::round(50.0 * std::pow(10.0, (cibleDb - ecartDb) / 20.0));
    // NaN must leave before the cast to int, which is undefined for it. For a target of −12 dB and
    // a measured −6 dB, mix is 50 × 10^(−6/20) ≈ 25.06, rounded to 25.
    if (std::isnan(mix)) return 5;
    return static_cast<int>(std::clamp(mix, 5.0, 50.0));
}

double arrondiPair(double x) noexcept
{
    const double bas = std::floor(x);
    const double reste = x - bas;
    if (reste < 0.5) return bas;
    if (reste > 0.5) return bas + 1.0;
    // Holds below zero too: −2.5 has the odd floor −3 and gives −2, while 2.5 gives 2.
    return std::fmod(bas, 2.0) == 0.0 ? bas : bas + 1.0;
}
} // namespace detail

korvane::autoreglage::Resultat calculer(const juce::AudioBuffer<float>& son, double sampleRate,
                                        const juce::String& nomPiste, double tempo)
{
    using namespace detail;
    korvane::autoreglage::Resultat resultat;

    if (son.getNumSamples() < 1 || son.getNumChannels() < 1)
    {
        resultat.erreur = "je n'ai rien entendu";
        return resultat;
    }

    const auto e = ecouter(son, sampleRate);
    if (e.tempsActif < 1.0)
    {
        resultat.erreur = juce::String::fromUTF8("le son est trop faible pour l'écouter");
        return resultat;
    }

    const auto famille = familleFinale(e, nomPiste);
    const auto& p = preset(famille);

    const double t = tempoChanson(tempo);
    const double tt = tempoDeTravail(t);
    const auto note = ajusterNote(p, tt);

    // Echoes only, no ducking: the measurement compares the raw echo level with the dry signal.
    delai::Reglages r;
    r.sync = true;
    r.note = note.note;
    r.rythme = note.rythme;
    r.temps = 300.0f;
    r.tempo = t;
    r.feedback = p.feedback;
    r.mode = p.mode;
    r.coupeHaut = p.coupeHaut;
    r.coupeBas = p.coupeBas;
    r.modulation = p.modulation;
    r.drive = p.drive;
    r.ducking = 0.0f;
    r.largeur = p.largeur;
    r.mix = 100.0f;
    r.sortie = 0.0f;

    // The measurement starts 50 ms after the first echo.
    const double s = secondesNote(note, tt);
    // Same 3 ms and 6 s limits as `msNote`, in seconds: a 0.5 s note starts the count at 0.55 s.
    const double debut = s < 0.003 ? 0.053 : std::min(s, 6.0) + 0.05;
    const int mix = mixPourEcart(p.cibleDb, mesurerEcartDb(son, sampleRate, r, debut));

    // `Auto::poser` skips an ID it cannot find, so these must match the parameters' IDs. Ducking
    // comes from the preset here, not from the trial's 0.
    resultat.reglages = {{"sync", 1.0f},
                         {"note", static_cast<float>(note.note)},
                         {"rythme", static_cast<float>(note.rythme)},
                         {"feedback", p.feedback},
                         {"mode", static_cast<float>(p.mode)},
                         {"coupeHaut", p.coupeHaut},
                         {"coupeBas", p.coupeBas},
                         {"modulation", p.modulation},
                         {"drive", p.drive},
                         {"ducking", p.ducking},
                         {"largeur", p.largeur},
                         {"mix", static_cast<float>(mix)},
                         {"sortie", 0.0f}};
    // Takes the host's raw `tempo`, so that the summary can tell an unknown tempo from a real 120.
    resultat.resume = resumer(famille, e, tempo, note, tt, mix);
    return resultat;
}
} // namespace delai::autodelai
