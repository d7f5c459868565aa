#!/usr/bin/env bash
# The engine and the auto-setting's analysis and calculation on 64-bit ARM: cross-built with
# Debian's aarch64-linux-gnu compiler (GoogleTest built from Debian's sources with it) and their
# test programs run under user-mode emulation. Called by scripts/test.sh; exits non-zero on any
# failure. It first prints which loop the engine picked there (the generic one: the AVX versions
# are x86-64 only).
set -euo pipefail
cd "$(dirname "$0")/.."

debut=$(date +%s)
dossier=build-arm64
emulateur=(qemu-aarch64 -L /usr/aarch64-linux-gnu)

# The framework's CMake package (sources and build helpers, no compiled code) is the build
# machine's; the cross build's own package search looks only in the arm64 root.
juce_config=$(ls -d /usr/lib/*/cmake/JUCE-7.0.5 2> /dev/null | head -n 1 || true)
if [ -z "$juce_config" ]; then
    echo "test-arm64: JUCE 7.0.5's CMake package not found (apt-get install juce-modules-source)" >&2
    exit 1
fi

cmake -S . -B "$dossier" --toolchain cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=Release \
    -DVASTELO_AVEC_JUCE=OFF -DVASTELO_CALCUL_SEUL=ON -DVASTELO_BENCH=OFF -DJUCE_DIR="$juce_config" > /dev/null
cmake --build "$dossier" -j"$(nproc)" --target tests_moteur tests_calcul

echo "== arm64 (aarch64-linux-gnu), under ${emulateur[0]}"
"${emulateur[@]}" "$dossier/tests/tests_moteur" --gtest_filter='JeuInstructions.*' | grep '^\[ loop'
# CTest starts every test through the emulator (the toolchain's CMAKE_CROSSCOMPILING_EMULATOR).
ctest --test-dir "$dossier" -j"$(nproc)" --output-on-failure --timeout 3600
echo "arm64: $(( $(date +%s) - debut )) s"
