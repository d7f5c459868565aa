// The high cut at "Off" and back: while it passes the repeats untouched its filter must not store
// anything that a lower setting would later release into the loop.

#include "OutilsMoteur.h"

#include <gtest/gtest.h>

namespace
{
using delai::Moteur;
using delai::Reglages;
constexpr double FS = 48000.0;

// Largest |output| from 5 to 300 ms after the high cut moves from `avant` to 8 kHz as the input
// stops. Repeats 3 ms late at full level, no feedback and no dry signal: once the last repeat of the
// input has passed, whatever comes out is what the filter held.
double picApresBaisse(const std::vector<float>& signal, int changement, float avant)
{
    Moteur m;
    m.preparer(FS, 512, 1);
    Reglages r = essai::reglagesTransparents();
    r.sync = false;
    r.temps = 3.0f;
    r.mix = 100.0f;
    r.coupeHaut = avant;
    auto sortie = signal;
    std::fill(sortie.begin() + changement, sortie.end(), 0.0f);
    essai::rendre(m, r, sortie, nullptr, 512, 0, changement);
    r.coupeHaut = 8000.0f;
    essai::rendre(m, r, sortie, nullptr, 512, changement);
    const int debut = changement + static_cast<int>(0.005 * FS);
    const int fin = changement + static_cast<int>(0.3 * FS);
    return std::fabs(sortie[static_cast<size_t>(essai::indiceMaxAbs(sortie, debut, fin))]);
}
} // namespace

TEST(CoupeHaut, RevenirDeOffNeLibereAucuneSalve)
{
    const int n4s = static_cast<int>(4 * FS);
    const int n1s = static_cast<int>(FS);
    // -20 dBFS RMS white noise (uniform, amplitude √3 × 0.1) and a full-scale tone at fs/2.
    auto bruit = essai::bruit(n4s + n1s, 0.1732f);
    std::vector<float> nyquist(static_cast<size_t>(2 * n1s));
    for (size_t i = 0; i < nyquist.size(); ++i)
        nyquist[i] = (i % 2 == 0) ? 1.0f : -1.0f;

    struct Cas
    {
        const char* nom;
        const std::vector<float>* signal;
        int changement;
    };
    const Cas cas[] = {{"4 s of noise", &bruit, n4s}, {"1 s at fs/2", &nyquist, n1s}};
    for (const auto& c : cas)
    {
        // The same move from 19 kHz, where the filter is an ordinary (and well-damped) low-pass,
        // shows what the loop gives without a stored burst.
        const double depuisOff = picApresBaisse(*c.signal, c.changement, 20000.0f);
        const double propre = picApresBaisse(*c.signal, c.changement, 19000.0f);
        EXPECT_LE(depuisOff, 1.1 * propre + 0.01)
            << c.nom << ": peak " << depuisOff << " from Off, " << propre << " from 19 kHz";
    }
}
