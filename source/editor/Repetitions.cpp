#include "Repetitions.h"

#include "TextesValeurs.h"
#include "Theme.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The engine's high-cut integrator gain for a knob value: a plain tan() up to 16 kHz (or 0.45 fs),
// then opening progressively until it is off (infinite gain) at 20 kHz.
double gHaut(double f, double fs) noexcept
{
    const double c = 0.45 * fs;
    const double d = std::min(c, 16000.0);
    if (f <= d) return std::tan(pi * (f < 1.0 ? 1.0 : std::min(c, f)) / fs);
    if (f >= 20000.0) return std::numeric_limits<double>::infinity();
    const double t = std::min(1.0, (std::log2(f) - std::log2(d)) / (std::log2(20000.0) - std::log2(d)));
    const double s = t < 0.0 ? 1.0 : 1.0 - t;
    return std::tan(pi * d / fs) / (s * s);
}

// The engine's low-cut integrator gain (a cut-off below 1 Hz is taken at 1 Hz).
double gBas(double f, double fs) noexcept
{
    return std::tan(pi * (f < 1.0 ? 1.0 : std::min(0.45 * fs, f)) / fs);
}

// 1e-12 keeps log10 finite when a level is exactly 0 (feedback 0): −240 dB.
double enDb(double gain) noexcept
{
    return 20.0 * std::log10(gain + 1e-12);
}

juce::String utf8(const char* texte)
{
    return juce::String::fromUTF8(texte);
}

// One legend item at the left of `zone`: a small swatch (hollow or filled) and its text; moves
// `zone`'s left edge past it.
void pastille(juce::Graphics& g, juce::Rectangle<float>& zone, juce::Colour couleur,
              const juce::String& texte, bool creux)
{
    const float sy = zone.getY() + zone.getHeight() / 2.0f - 4.0f;
    g.setColour(couleur);
    if (creux)
        g.drawRoundedRectangle(zone.getX() + 0.5f, sy + 0.5f, 7.0f, 7.0f, 2.0f, 1.0f);
    else
        g.fillRoundedRectangle(zone.getX(), sy, 8.0f, 8.0f, 2.0f);

    const auto police11 = police(11.0f, false);
    g.setColour(paletteActuelle->texteSecondaire);
    g.setFont(police11);
    g.drawText(texte,
               juce::Rectangle<float>(zone.getX() + 13.0f, zone.getY(),
                                      std::max(0.0f, zone.getWidth() - 13.0f), zone.getHeight()),
               juce::Justification::centredLeft, true);

    const float avance = std::min(zone.getWidth(), police11.getStringWidthFloat(texte) + 13.0f + 16.0f);
    zone.setLeft(zone.getX() + avance); // keeps the right edge: the width shrinks by `avance`
}

// One lane of one repeat: share `p`, colour `c`, level `lv` (dB). `haut`/`bas` select the lane;
// neither means the mono bar, symmetric about the centre line.
enum class Voie
{
    mono,
    haut,
    bas
};

void peindreVoie(juce::Graphics& g, const DiagrammeRepetitions& d, int k, Voie voie, float p, juce::Colour c,
                 double lv, float duck)
{
    if (p <= 0.0001f) return;
    if (p < 0.5f) // the minor side of a ping-pong echo is drawn faint
        c = c.withAlpha(static_cast<juce::uint8>(std::min(255, juce::roundToInt(c.getAlpha() * 0.45f))));

    const double L = 20.0 * std::log10(static_cast<double>(p)) + lv;
    const double Ld = k >= 1 ? L - duck : L; // the dry sound is never ducked
    const auto hauteur = [&](double niveau)
    { return static_cast<float>(std::clamp((niveau + 60.0) / 60.0, 0.0, 1.0)) * d.hmax; };
    const float hL = hauteur(L);
    const float hD = hauteur(Ld);
    const float gauche = d.x[static_cast<std::size_t>(k)] - d.lb / 2.0f;
    const float coin = std::min(d.lb / 2.0f, 3.0f);

    g.setColour(c);
    if (voie == Voie::mono)
        g.fillRoundedRectangle(gauche, d.mid - hD, d.lb, 2.0f * hD, coin);
    else if (voie == Voie::haut)
        g.fillRoundedRectangle(gauche, d.mid - 2.0f - hD, d.lb, hD, coin);
    else
        g.fillRoundedRectangle(gauche, d.mid + 2.0f, d.lb, hD, coin);

    if (hL - hD <= 0.5f) return;
    // The ghost: the un-ducked bar's outline, inset by half a pixel so the 1 px line sits inside.
    g.setColour(c.withAlpha(static_cast<juce::uint8>(0xB2)));
    const float l = std::max(0.0f, d.lb - 1.0f);
    if (voie == Voie::mono)
        g.drawRoundedRectangle(gauche + 0.5f, d.mid - hL + 0.5f, l, std::max(0.0f, 2.0f * hL - 1.0f), coin,
                               1.0f);
    else if (voie == Voie::haut)
        g.drawRoundedRectangle(gauche + 0.5f, d.mid - 2.0f - hL + 0.5f, l, std::max(0.0f, hL - 1.0f), coin,
                               1.0f);
    else
        g.drawRoundedRectangle(gauche + 0.5f, d.mid + 2.0f + 0.5f, l, std::max(0.0f, hL - 1.0f), coin, 1.0f);
}
} // namespace

double gainPassage(double F, double coupeHaut, double coupeBas, double fs) noexcept
{
    const double gh = gHaut(coupeHaut, fs);
    const double gl = gBas(coupeBas, fs);
    const double omega = std::tan(pi * std::min(0.4999 * fs, F) / fs);
    const double rh = std::isinf(gh) ? 0.0 : omega / gh;
    const double rl = omega / gl;
    const double passeBas = 1.0 / std::sqrt(1.0 + std::pow(rh, 4.0));
    const double passeHaut = rl * rl / std::sqrt(1.0 + std::pow(rl, 4.0));
    return passeHaut * passeBas;
}

DiagrammeRepetitions calculerDiagramme(const delai::Reglages& r, double fs, bool tempoConnu,
                                       juce::Rectangle<float> zone)
{
    DiagrammeRepetitions d;
    if (!(fs > 0.0)) fs = 48000.0;

    d.t = delai::tempsEchoSecondes(r);
    d.fb = static_cast<double>(r.feedback) / 100.0;
    d.P1k = gainPassage(1000.0, r.coupeHaut, r.coupeBas, fs);
    d.P6k = gainPassage(6000.0, r.coupeHaut, r.coupeBas, fs);
    d.D = 20.0 * (-std::log10(d.P6k / std::max(d.P1k, 1e-9) + 1e-12));
    d.w = std::clamp(r.largeur / 100.0f, 0.0f, 1.0f);
    d.mono = r.mode <= 0;
    d.pingpong = r.mode >= 2;
    d.alerte = d.fb >= 1.0;

    // Draw echoes down to −60 dB: at least up to the fourth, at most sixteen.
    d.N = 4;
    for (int n = 4; n <= 15; ++n)
    {
        if (enDb(std::pow(d.P1k, n + 1) * std::pow(d.fb, n)) < -60.0) break;
        d.N = n + 1;
    }

    // The diagram spans N + 0.55 echo times, leaving room for the last bar and its label.
    d.x0 = zone.getX() + 10.0f;
    d.Wd = zone.getWidth() - 20.0f;
    const double duree = d.t * (d.N + 0.55);
    d.pas = d.Wd / (static_cast<float>(d.N) + 0.55f);
    d.lb = std::clamp(0.3f * d.pas, 3.0f, 16.0f);
    d.hmax = zone.getHeight() / 2.0f - 3.0f;
    d.mid = zone.getY() + zone.getHeight() / 2.0f;
    d.e = d.pas >= 46.0f ? 1 : d.pas >= 23.0f ? 2 : d.pas >= 12.0f ? 4 : 8;

    for (int k = 0; k <= d.N; ++k)
    {
        const auto i = static_cast<std::size_t>(k);
        d.x[i] = d.x0 + static_cast<float>(d.t * k / duree) * d.Wd;
        // The first echo crosses the filters once and no feedback; each later one a pass and a
        // feedback gain more. Above 0 dB (feedback past 100 %) the engine's saturation holds it.
        d.niveau[i] = k == 0 ? 0.0 : std::min(0.0, enDb(std::pow(d.P1k, k) * std::pow(d.fb, k - 1)));
        // Each echo a step darker; the darkest shade once 25.5 dB extra loss at 6 kHz piled up.
        d.sombre[i] = k == 0 ? 0.0f : static_cast<float>(std::min(0.85, std::max(0.0, k * d.D / 30.0)));
        if (d.pingpong && k >= 1)
        {
            const float majeure = (1.0f + d.w) / 2.0f;
            const float mineure = (1.0f - d.w) / 2.0f;
            d.partHaut[i] = k % 2 == 1 ? majeure : mineure; // odd repeats start on the left
            d.partBas[i] = k % 2 == 1 ? mineure : majeure;
        }
        else
        {
            d.partHaut[i] = 1.0f;
            d.partBas[i] = 1.0f;
        }
    }

    const juce::String tempo(entierPair(r.tempo));
    if (r.sync)
    {
        d.A = nomNote(r.note, r.rythme);
        d.B = enMs(d.t * 1000.0) + utf8(" · ") + tempo + " BPM" +
              (tempoConnu ? juce::String() : utf8(" (par défaut)"));
    }
    else
    {
        int note = 3;
        int rythme = 0;
        delai::notePlusProche(d.t * 1000.0, r.tempo, note, rythme);
        d.A = enMs(d.t * 1000.0);
        d.B = utf8("≈ ") + nomNote(note, rythme) + utf8(" à ") + tempo + " BPM";
    }
    d.mode = d.pingpong ? utf8("PING-PONG · gauche, droite, gauche…")
             : d.mono   ? utf8("MONO · les échos au centre")
                        : utf8("STEREO · chaque côté garde ses échos");
    return d;
}

void peindreDiagramme(juce::Graphics& g, const DiagrammeRepetitions& d, juce::Rectangle<float> zoneTitre,
                      juce::Rectangle<float> zoneRepetitions, float duck)
{
    const Palette& p = *paletteActuelle;
    const float cx = zoneTitre.getX();
    const float cy = zoneTitre.getY();
    const float cw = zoneTitre.getWidth();
    const float dx = zoneRepetitions.getX();
    const float dy = zoneRepetitions.getY();
    const float dw = zoneRepetitions.getWidth();
    const float dh = zoneRepetitions.getHeight();

    // 1. Caption: note value (or time) in large type, then the details beside it.
    const auto policeA = police(23.0f, true);
    g.setColour(p.accentDouxTexte);
    g.setFont(policeA);
    g.drawText(d.A, juce::Rectangle<float>(cx, cy + 2.0f, cw, 28.0f), juce::Justification::centredLeft,
               false);
    const float a = policeA.getStringWidthFloat(d.A);
    g.setColour(p.texteSecondaire);
    g.setFont(chasse(13.0f, false));
    g.drawText(d.B, juce::Rectangle<float>(cx + a + 14.0f, cy + 4.0f, std::max(0.0f, cw - a - 14.0f), 28.0f),
               juce::Justification::centredLeft, false);

    // 2. Mode caption at the right end of the same row.
    g.setColour(p.texteDiscret);
    g.setFont(police(11.5f, true));
    g.drawText(d.mode, juce::Rectangle<float>(cx, cy + 2.0f, std::max(0.0f, cw - 2.0f), 28.0f),
               juce::Justification::centredRight, false);

    // 3. Legend.
    juce::Rectangle<float> legende(cx, cy + 36.0f, cw, 14.0f);
    pastille(g, legende, p.voix, "le son", false);
    pastille(g, legende, p.accent, utf8("ses échos (plus sombres à chaque passage)"), false);
    pastille(g, legende, p.accent.withAlpha(static_cast<juce::uint8>(0xB2)), utf8("retiré par le Ducking"),
             true);

    // 4. Feedback at or past 100 %: the echoes no longer die away on their own.
    if (d.alerte)
    {
        g.setColour(p.accentDouxTexte);
        g.setFont(police(11.0f, true));
        g.drawText(utf8("Feedback ≥ 100 % : la saturation tient les échos"),
                   juce::Rectangle<float>(cx, cy + 36.0f, cw - 2.0f, 14.0f),
                   juce::Justification::centredRight, false);
    }

    // 5. Guide lines.
    if (dw > 0.0f)
    {
        g.setColour(p.grilleForte);
        g.fillRect(dx, static_cast<float>(juce::roundToInt(d.mid)), dw, 1.0f);
        g.setColour(p.grille);
        g.fillRect(dx, static_cast<float>(juce::roundToInt(dy)), dw, 1.0f);
        g.fillRect(dx, static_cast<float>(juce::roundToInt(dy + dh)), dw, 1.0f);
    }

    // 6. Lane letters: M (mono), or G (gauche, top) and D (droite, bottom).
    g.setColour(p.legende);
    g.setFont(police(9.5f, true).withExtraKerningFactor(0.16f));
    if (d.mono)
        g.drawText("M", juce::Rectangle<float>(dx - 24.0f, d.mid - 7.0f, 16.0f, 14.0f),
                   juce::Justification::centred, true);
    else
    {
        g.drawText("G", juce::Rectangle<float>(dx - 24.0f, d.mid - 0.5f * d.hmax - 7.0f, 16.0f, 14.0f),
                   juce::Justification::centred, true);
        g.drawText("D", juce::Rectangle<float>(dx - 24.0f, d.mid + 0.5f * d.hmax - 7.0f, 16.0f, 14.0f),
                   juce::Justification::centred, true);
    }

    // 7. Time axis: ticks and labels every e repeats.
    g.setFont(police(10.0f, false));
    for (int k = 0; k <= d.N; k += d.e)
    {
        const float xk = d.x[static_cast<std::size_t>(k)];
        g.setColour(p.grille);
        g.fillRect(static_cast<float>(juce::roundToInt(xk)), dy + dh, 1.0f, 4.0f);
        g.setColour(p.legendeTemps);
        g.drawText(k == 0 ? juce::String("0") : enMs(k * 1000.0 * d.t),
                   juce::Rectangle<float>(xk - 30.0f, dy + dh + 5.0f, 60.0f, 12.0f),
                   juce::Justification::centred, false);
    }

    // 8. Bars.
    for (int k = 0; k <= d.N; ++k)
    {
        const auto i = static_cast<std::size_t>(k);
        const juce::Colour c = k == 0 ? p.voix : p.accent.interpolatedWith(p.echoLointain, d.sombre[i]);
        if (d.mono)
            peindreVoie(g, d, k, Voie::mono, 1.0f, c, d.niveau[i], duck);
        else
        {
            peindreVoie(g, d, k, Voie::haut, d.partHaut[i], c, d.niveau[i], duck);
            peindreVoie(g, d, k, Voie::bas, d.partBas[i], c, d.niveau[i], duck);
        }
    }
}
