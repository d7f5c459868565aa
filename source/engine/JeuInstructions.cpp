#include "JeuInstructions.h"

#include <atomic>

namespace delai
{
namespace
{
std::atomic<int> plafondJeu{2};

int jeuProcesseur() noexcept
{
    // Only x86-64 builds have the wider versions (elsewhere, arm64 included, the generic loop is the
    // only one compiled). Not with clang-cl: there __builtin_cpu_supports needs the compiler's own
    // run-time library, which the Microsoft linker does not add, so Windows builds run the baseline.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_MSC_VER)
    // __builtin_cpu_supports also checks that the operating system saves the wide registers.
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw"))
        return 2;
    if (avx2) return 1;
#endif
    return 0;
}
} // namespace

int jeuDisponible() noexcept
{
    const int processeur = jeuProcesseur();
    const int plafond = plafondJeu.load(std::memory_order_relaxed);
    return processeur < plafond ? processeur : (plafond > 0 ? plafond : 0);
}

void plafonnerJeu(int plafond) noexcept
{
    plafondJeu.store(plafond, std::memory_order_relaxed);
}
} // namespace delai
