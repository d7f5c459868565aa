// Which compiled version of the loop the engines of this process run. The x86-64 versions (AVX2 + FMA,
// AVX-512) exist only in x86-64 builds; everywhere else (arm64, and the arm64 half of a universal
// macOS binary) the generic loop is the only one compiled and the only one picked, whatever the
// ceiling says. The test prints the pick, so that a run on another machine or under emulation shows
// which loop its other engine tests exercised.

#include "JeuInstructions.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
const char* architecture()
{
#if defined(__x86_64__) || defined(_M_X64)
    return "x86-64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    return "arm64";
#else
    return "other";
#endif
}

const char* nomJeu(int jeu)
{
    switch (jeu)
    {
    case 0:
        return "generic";
    case 1:
        return "AVX2 + FMA";
    case 2:
        return "AVX-512";
    default:
        return "unknown";
    }
}

TEST(JeuInstructions, VersionChoisieSelonLArchitecture)
{
    delai::plafonnerJeu(2);
    const int jeu = delai::jeuDisponible();
    std::cout << "[ loop     ] " << architecture() << " build: engines run the " << nomJeu(jeu)
              << " loop (version " << jeu << ")\n";
    RecordProperty("jeu", nomJeu(jeu));

#if defined(__x86_64__)
    EXPECT_GE(jeu, 0);
    EXPECT_LE(jeu, 2);
#else
    EXPECT_EQ(jeu, 0) << "only the generic loop is compiled for " << architecture();
#endif

    // A lowered ceiling is obeyed on every architecture, and never raises the pick.
    for (int plafond : {-1, 0, 1})
    {
        delai::plafonnerJeu(plafond);
        EXPECT_LE(delai::jeuDisponible(), plafond < 0 ? 0 : plafond) << "ceiling " << plafond;
        EXPECT_LE(delai::jeuDisponible(), jeu) << "ceiling " << plafond;
    }
    delai::plafonnerJeu(2);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_MSC_VER)
// The engine reads CPUID and XCR0 itself (so that builds without the compiler's run-time library, as
// on Windows, pick the wide loops too); on this machine it must agree with the compiler's own check.
TEST(JeuInstructions, LectureCpuidCommeLeCompilateur)
{
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
    const int attendu = avx512 ? 2 : (avx2 ? 1 : 0);
    EXPECT_EQ(delai::jeuSelonCpuid(), attendu);
}
#endif
} // namespace
