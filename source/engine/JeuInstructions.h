#pragma once

// Which compiled version of the engine's loop runs: 2 AVX-512 (F, DQ, VL, BW), 1 AVX2 with FMA, 0 the
// x86-64 baseline (or, on another architecture, the compiler's own vectors). Each engine picks the
// widest its processor and operating system offer when it is prepared.

namespace delai
{
// The widest version this processor can run, at most the ceiling below.
int jeuDisponible() noexcept;

// The widest version the processor and its operating system support, whatever the ceiling (read from
// the processor's CPUID and XCR0; 0 on other architectures).
int jeuSelonCpuid() noexcept;

// Lowers the ceiling for engines prepared afterwards (tests compare the versions with each other on
// one machine). The default ceiling is 2: no limit.
void plafonnerJeu(int plafond) noexcept;
} // namespace delai
