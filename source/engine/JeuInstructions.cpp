#include "JeuInstructions.h"

#include <atomic>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#define DELAI_CPUID 1
#endif

namespace delai
{
namespace
{
std::atomic<int> plafondJeu{2};

#if defined(DELAI_CPUID)
// XCR0, the register where the operating system says which register states it saves on a context
// switch. xgetbv is written as inline assembly so that no target attribute is needed (the intrinsic
// requires the XSAVE feature to be enabled for the calling function).
std::uint64_t xcr0() noexcept
{
    std::uint32_t bas = 0, haut = 0;
    __asm__ volatile("xgetbv" : "=a"(bas), "=d"(haut) : "c"(0));
    return (static_cast<std::uint64_t>(haut) << 32) | bas;
}
#endif
} // namespace

int jeuSelonCpuid() noexcept
{
    // Only x86-64 builds have the wider versions (elsewhere, arm64 included, the generic loop is the
    // only one compiled). Read from the processor itself rather than with __builtin_cpu_supports,
    // which needs the compiler's run-time library: the Microsoft linker used with clang-cl on Windows
    // does not add it. Bits from the processor vendors' CPUID documentation.
#if defined(DELAI_CPUID)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return 0;
    const bool fma = (c >> 12) & 1u, osxsave = (c >> 27) & 1u, avx = (c >> 28) & 1u;
    if (!(fma && osxsave && avx)) return 0;
    // The operating system must save the SSE and AVX halves of the registers (XCR0 bits 1 and 2)...
    const std::uint64_t etats = xcr0();
    if ((etats & 0x6u) != 0x6u) return 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return 0;
    const bool avx2 = (b >> 5) & 1u;
    if (!avx2) return 0;
    const bool avx512 = ((b >> 16) & 1u) /* F */ && ((b >> 17) & 1u) /* DQ */ && ((b >> 30) & 1u) /* BW */ &&
                        ((b >> 31) & 1u) /* VL */;
    // ...and for AVX-512 also the mask registers and both upper parts of the 32 wide registers
    // (bits 5, 6 and 7).
    if (avx512 && (etats & 0xE0u) == 0xE0u) return 2;
    return 1;
#else
    return 0;
#endif
}

int jeuDisponible() noexcept
{
    // Read once: the processor does not change under a running process.
    static const int processeur = jeuSelonCpuid();
    const int plafond = plafondJeu.load(std::memory_order_relaxed);
    return processeur < plafond ? processeur : (plafond > 0 ? plafond : 0);
}

void plafonnerJeu(int plafond) noexcept
{
    plafondJeu.store(plafond, std::memory_order_relaxed);
}
} // namespace delai
