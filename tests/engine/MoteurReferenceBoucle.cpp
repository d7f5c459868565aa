// The reference engine's per-sample loop, every step in its defined order with scalar arithmetic.

#include "MoteurReference.h"

#include "Noyau.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace reference
{
namespace
{
constexpr double PI = std::numbers::pi;
constexpr double DEUX_PI = 2.0 * PI;

// Above 0.9 the echoes are bent by a tanh knee that tends to 1, so they never exceed full scale
// whatever the feedback and the width do to them.
constexpr double SEUIL_LIMITEUR = 0.9;
constexpr double GENOU_LIMITEUR = 1.0 - SEUIL_LIMITEUR;

inline double limiter(double v) noexcept
{
    const double m = std::fabs(v);
    if (m <= SEUIL_LIMITEUR) return v;
    return std::copysign(SEUIL_LIMITEUR + GENOU_LIMITEUR * std::tanh((m - SEUIL_LIMITEUR) / GENOU_LIMITEUR),
                         v);
}

// A sample that is not finite must not enter the loop (it would ring there for ever): it counts as 0.
inline double fini(double x) noexcept
{
    return std::isfinite(x) ? x : 0.0;
}

inline void pasSvf(const Svf& c, EtatSvf& e, double x0, double& y1, double& y2) noexcept
{
    if (c.passeTout)
    {
        e = {};
        y1 = 0.0;
        y2 = x0;
        return;
    }
    const double y3 = x0 - e.z2;
    y1 = c.a1 * e.z1 + c.a2 * y3;
    y2 = e.z2 + c.a2 * e.z1 + c.a3 * y3;
    e.z1 = 2.0 * y1 - e.z1;
    e.z2 = 2.0 * y2 - e.z2;
    if (std::fabs(e.z1) < 1e-30) e.z1 = 0.0;
    if (std::fabs(e.z2) < 1e-30) e.z2 = 0.0;
}

inline double passeHaut(const Svf& c, EtatSvf& e, double x0) noexcept
{
    double y1 = 0.0;
    double y2 = 0.0;
    pasSvf(c, e, x0, y1, y2);
    return x0 - c.k * y1 - y2;
}

inline double passeBas(const Svf& c, EtatSvf& e, double x0) noexcept
{
    double y1 = 0.0;
    double y2 = 0.0;
    pasSvf(c, e, x0, y1, y2);
    return y2;
}
} // namespace

void MoteurReference::traiter(float* const* canaux, int nbCanaux, int nbEchantillons,
                              const delai::Reglages& reglages, Traces* traces) noexcept
{
    if (canaux == nullptr || nbCanaux <= 0 || canaux[0] == nullptr || nbEchantillons <= 0 || !pret) return;

    poserCibles(reglages);
    poserTempsEcho(reglages);

    if (nbCanaux >= 2 && canaux[1] != nullptr)
        boucle<true>(canaux[0], canaux[1], nbEchantillons, traces);
    else
        boucle<false>(canaux[0], canaux[0], nbEchantillons, traces);

    duckingActuelDb = static_cast<float>(profondeurDb);
}

template <bool STEREO>
void MoteurReference::boucle(float* gauche, float* droite, int n, Traces* traces) noexcept
{
    float* const traceNiveau = traces != nullptr ? traces->niveauEchos : nullptr;
    float* const traceDucking = traces != nullptr ? traces->duckingDb : nullptr;
    const double lectureMax = masque - 32;
    const float* const ligneG = lignes[0].data();
    const float* const ligneD = lignes[1].data();
    auto lireLigne = [this](const float* ligne, double r) noexcept { return lire(ligne, r); };
    auto borner = [lectureMax](double r) noexcept { return std::clamp(r, 9.0, lectureMax); };

    for (int i = 0; i < n; ++i)
    {
        // 1. Settings glide.
        if (enMouvement && avancer()) enMouvement = false;

        // 2. Echo-time change. Small changes glide at 1 % speed (a slight pitch bend, as when a tape
        //    machine's speed is nudged); beyond 4 ms the glide would take too long and bend too far,
        //    so the lines are crossfaded instead.
        if (!fondu)
        {
            const double u = cibleRetard - retard;
            if (u != 0.0)
            {
                if (std::fabs(u) > 0.004 * fs)
                {
                    fondu = true;
                    destination = cibleRetard;
                    positionFondu = 0;
                }
                else if (std::fabs(u) <= 0.01)
                    retard = cibleRetard;
                else
                    retard += u > 0.0 ? 0.01 : -0.01;
            }
        }

        // 3. Input: as it came for the dry path, made finite for the loop and the detector.
        const double brutG = gauche[i];
        const double brutD = STEREO ? static_cast<double>(droite[i]) : brutG;
        const double xL = fini(brutG);
        const double xR = STEREO ? fini(brutD) : xL;

        // 4. Ducking: the echoes dip by up to 24 dB while the dry signal sounds, in proportion to its
        //    level between -54 dBFS (no dip) and -36 dBFS (full dip).
        double gd = 1.0;
        if (actuel[DUCKING] > 0.0 || profondeurDb > 0.0)
        {
            const double p = STEREO ? std::max(std::fabs(xL), std::fabs(xR)) : std::fabs(xL);
            enveloppe += (p - enveloppe) * (p > enveloppe ? coefEnvAttaque : coefEnvRelache);
            if (enveloppe < 1e-30) enveloppe = 0.0;
            const double v = std::clamp((20.0 * std::log10(enveloppe + 1e-15) + 54.0) / 18.0, 0.0, 1.0);
            const double cibleDb = actuel[DUCKING] * 24.0 * v;
            profondeurDb +=
                (cibleDb - profondeurDb) * (cibleDb > profondeurDb ? coefProfAttaque : coefProfRelache);
            if (profondeurDb < 1e-7) profondeurDb = 0.0;
            if (profondeurDb > 0.0) gd = std::pow(10.0, -profondeurDb / 20.0);
        }
        else
            enveloppe = 0.0;

        // 5. Oscillators and the random drift keep running even with the modulation off, so turning
        //    it on does not restart them.
        phaseWow += pasWow;
        if (phaseWow >= DEUX_PI) phaseWow -= DEUX_PI;
        phaseFlutterG += pasFlutterG;
        if (phaseFlutterG >= DEUX_PI) phaseFlutterG -= DEUX_PI;
        phaseFlutterD += pasFlutterD;
        if (phaseFlutterD >= DEUX_PI) phaseFlutterD -= DEUX_PI;
        positionSegment += pasSegment;
        if (positionSegment >= 1.0)
        {
            hasardAvant1 = hasardApres1;
            hasardApres1 = tirer(graine);
            hasardAvant2 = hasardApres2;
            hasardApres2 = tirer(graine);
            positionSegment -= 1.0;
        }

        //    After a timeline position told while the echoes sounded, the shapes glide toward the
        //    timeline's: a correction fading out by a raised cosine.
        double poidsGlissement = 0.0;
        if (positionGlissement < longueurGlissement)
            poidsGlissement = 0.5 + 0.5 * std::cos(PI * positionGlissement / longueurGlissement);
        if (positionGlissement < longueurGlissement) ++positionGlissement;
        // The corrections rounded before they are added, as the loop has them: where the compiler
        // fuses multiplies into adds on its own (GCC on arm64), a fused product here would differ
        // from the loop's in the last bit, and a loop at full feedback carries such a bit on.
        double ajoutG = correctionG * poidsGlissement;
        double ajoutD = correctionD * poidsGlissement;
        __asm__("" : "+m"(ajoutG), "+m"(ajoutD));

        // 6. Modulation offsets in samples: up to 1 ms at 100 %, never more than an eighth of the echo
        //    time. Mostly wow (in quadrature between the sides), some random drift, a little flutter.
        double oL = 0.0;
        double oR = 0.0;
        const double m = actuel[MODULATION];
        if (m > 0.0)
        {
            const double h = std::min(m * fs / 1000.0, (retard + LATENCE) / 8.0);
            const double b = 0.5 - 0.5 * std::cos(PI * positionSegment);
            const double r1 = hasardAvant1 + b * (hasardApres1 - hasardAvant1);
            const double r2 = hasardAvant2 + b * (hasardApres2 - hasardAvant2);
            oL = h * (1.4 * std::sin(phaseWow) + 0.5 * r1 + 0.1 * std::sin(phaseFlutterG) + ajoutG);
            oR = h * (1.4 * std::cos(phaseWow) + 0.5 * r2 + 0.1 * std::sin(phaseFlutterD) + ajoutD);
            oR += actuel[POIDS_MONO] * (oL - oR);
        }

        // 7. Reads.
        double eL = lireLigne(ligneG, borner(retard + oL));
        double eR = lireLigne(ligneD, borner(retard + oR));

        // 8. Crossfade toward the new time (raised cosine over 50 ms).
        if (fondu)
        {
            const double poids = 0.5 - 0.5 * std::cos(PI * positionFondu / longueurFondu);
            const double nL = lireLigne(ligneG, borner(destination + oL));
            const double nR = lireLigne(ligneD, borner(destination + oR));
            eL += poids * (nL - eL);
            eR += poids * (nR - eR);
            if (++positionFondu >= longueurFondu)
            {
                retard = destination;
                fondu = false;
            }
        }

        // 9. Feed of the lines by mode. Ping-pong: the dry sum enters the left line only and each line
        //    is fed from the other, so the repeats alternate sides.
        const double fb = actuel[FEEDBACK];
        const double mono = actuel[POIDS_MONO];
        const double st = actuel[POIDS_STEREO];
        const double pp = actuel[POIDS_PINGPONG];
        const double xMoy = (xL + xR) / 2.0;
        const double eMoy = (eL + eR) / 2.0;
        const double sm = mono * (fb * eMoy + xMoy);
        const double entreeL = st * (xL + fb * eL) + pp * (fb * eR + xMoy) + sm;
        const double entreeR = st * (xR + fb * eR) + pp * (fb * eL) + sm;

        // 10. Low cut then high cut.
        const double filtreL = passeBas(coefsHaut, etatsHaut[0], passeHaut(coefsBas, etatsBas[0], entreeL));
        const double filtreR = passeBas(coefsHaut, etatsHaut[1], passeHaut(coefsBas, etatsBas[1], entreeR));

        // 11. Saturation and write.
        double satL = passerSaturation(surech[0], filtreL, actuel[DRIVE], gainDrive);
        double satR = passerSaturation(surech[1], filtreR, actuel[DRIVE], gainDrive);
        if (std::fabs(satL) < 1e-20) satL = 0.0;
        if (std::fabs(satR) < 1e-20) satR = 0.0;
        lignes[0][ecriture] = static_cast<float>(satL);
        lignes[1][ecriture] = static_cast<float>(satR);
        ecriture = (ecriture + 1) & masque;

        // 12. Output. Mix law: up to 50 % the dry signal stays whole and the echoes rise; beyond, the
        //     echoes stay whole and the dry signal falls.
        const double mx = actuel[MIX];
        const double gainEcho = std::min(2.0 * mx, 1.0);
        const double gainSec = std::min(2.0 * (1.0 - mx), 1.0);
        const double gainSortie = actuel[GAIN];
        if constexpr (STEREO)
        {
            eL += mono * (eMoy - eL);
            eR += mono * (eMoy - eR);
            const double mid = (eL + eR) / 2.0;
            const double side = (eL - eR) / 2.0 * actuel[LARGEUR];
            const double wetL = limiter((mid + side) * gd);
            const double wetR = limiter((mid - side) * gd);
            double outL = gainSec * brutG;
            double outR = gainSec * brutD;
            if (gainEcho != 0.0)
            {
                outL += gainEcho * wetL;
                outR += gainEcho * wetR;
            }
            if (gainSortie != 1.0)
            {
                outL *= gainSortie;
                outR *= gainSortie;
            }
            gauche[i] = static_cast<float>(outL);
            droite[i] = static_cast<float>(outR);
            if (traceNiveau != nullptr)
                traceNiveau[i] = static_cast<float>(std::max(std::fabs(wetL), std::fabs(wetR)));
        }
        else
        {
            // One output: the two lines summed. Ping-pong repeats live in one line at a time, so their
            // average is doubled back to the level they have in their line.
            const double wet = limiter((1.0 + pp) * (eL + eR) / 2.0 * gd);
            double out = gainSec * brutG;
            if (gainEcho != 0.0) out += gainEcho * wet;
            if (gainSortie != 1.0) out *= gainSortie;
            gauche[i] = static_cast<float>(out);
            if (traceNiveau != nullptr) traceNiveau[i] = static_cast<float>(std::fabs(wet));
        }
        if (traceDucking != nullptr) traceDucking[i] = static_cast<float>(profondeurDb);
    }
}

template void MoteurReference::boucle<true>(float*, float*, int, Traces*) noexcept;
template void MoteurReference::boucle<false>(float*, float*, int, Traces*) noexcept;
} // namespace reference
