// Feeds the engine arbitrary settings (NaN, infinities, huge and negative values, indices out of
// range), sample rates and audio, in blocks of arbitrary sizes. The output must stay finite when
// the input is, and within (input peak + 1) x the largest output gain: the dry signal passes at
// unity at most and the limiter holds the echoes within +-1.

#include "Moteur.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
struct Lecteur
{
    const std::uint8_t* d;
    std::size_t n;

    template <typename T> T lire()
    {
        T v{};
        const std::size_t k = std::min(sizeof(T), n);
        std::memcpy(&v, d, k);
        d += k;
        n -= k;
        return v;
    }
};

delai::Moteur& moteur(int i)
{
    // Preparing allocates half a second of lines per channel; keep one engine per rate.
    static const double frequences[] = {22050.0, 48000.0, 96000.0, 0.0};
    static std::unique_ptr<delai::Moteur> moteurs[4];
    auto& m = moteurs[i];
    if (m == nullptr)
    {
        m = std::make_unique<delai::Moteur>();
        m->preparer(frequences[i], 512, 2);
    }
    return *m;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Lecteur l{data, size};
    auto& m = moteur(l.lire<std::uint8_t>() % 4);
    if (l.lire<std::uint8_t>() % 4 == 0) m.vider();

    delai::Reglages r;
    r.sync = (l.lire<std::uint8_t>() & 1) != 0;
    r.note = l.lire<std::int8_t>();
    r.rythme = l.lire<std::int8_t>();
    r.temps = l.lire<float>();
    r.tempo = l.lire<double>();
    r.feedback = l.lire<float>();
    r.mode = l.lire<std::int8_t>();
    r.coupeHaut = l.lire<float>();
    r.coupeBas = l.lire<float>();
    r.modulation = l.lire<float>();
    r.drive = l.lire<float>();
    r.ducking = l.lire<float>();
    r.largeur = l.lire<float>();
    r.mix = l.lire<float>();
    r.sortie = l.lire<float>();

    const int canaux = 1 + (l.lire<std::uint8_t>() & 1);
    static float gauche[4096], droite[4096];
    for (int bloc = 0; bloc < 3 && l.n > 0; ++bloc)
    {
        const int n = 1 + l.lire<std::uint16_t>() % 4096;
        float picEntree = 0.0f;
        bool fini = true;
        for (int i = 0; i < n; ++i)
        {
            // Mostly audio in [-1, 1]; a raw float now and then (NaN, infinities, huge values).
            const auto octet = l.lire<std::uint8_t>();
            const float x = octet == 0xFF ? l.lire<float>() : (static_cast<float>(octet) - 127.5f) / 127.5f;
            gauche[i] = x;
            droite[i] = -x;
            fini = fini && std::isfinite(x);
            picEntree = std::max(picEntree, std::abs(x));
        }
        float* canauxPtr[2] = {gauche, droite};
        m.traiter(canauxPtr, canaux, n, r, nullptr);

        // (An input near the float limit may overflow through the output gain: that is the
        // input's doing, so the bound is checked for inputs up to a million times full scale.)
        if (fini && picEntree <= 1.0e6f)
        {
            // +12 dB is the largest output gain (3.98), with a little rounding room.
            const float borne = (picEntree + 1.0f) * 3.99f;
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < canaux; ++c)
                {
                    const float y = canauxPtr[c][i];
                    if (!std::isfinite(y) || std::abs(y) > borne)
                    {
                        std::fprintf(stderr, "output %g at %d/%d (channel %d), bound %g\n",
                                     static_cast<double>(y), i, n, c, static_cast<double>(borne));
                        __builtin_trap();
                    }
                }
        }
    }
    if (!std::isfinite(m.tempsEffectifMs.load()) || !(m.duckingActuelDb.load() >= 0.0f))
    {
        std::fprintf(stderr, "published time %g ms, ducking %g dB\n", m.tempsEffectifMs.load(),
                     static_cast<double>(m.duckingActuelDb.load()));
        __builtin_trap();
    }
    return 0;
}
