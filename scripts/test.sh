#!/usr/bin/env bash
# The whole test suite: set up the machine, build everything (plug-ins, tests, benchmarks, tools)
# and run every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

debut=$(date +%s)
dossier=build
cmake -S . -B "$dossier" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$dossier" -j"$(nproc)"

# Benchmarks are measured by hand (README, "Speed"); here they only have to run.
for b in "$dossier"/bench/vastelo_bench_moteur "$dossier"/bench/vastelo_bench; do
    [ -x "$b" ] && "$b" --benchmark_min_time=0.01 > /dev/null
done

ctest --test-dir "$dossier" --output-on-failure --timeout 600

# The engine and the auto-setting's calculation on arm64, under emulation.
bash scripts/test-arm64.sh

if [ -f scripts/test-renforce.sh ]; then
    bash scripts/test-renforce.sh
fi
# The Debian package from this build: lintian, installed for real, checked, purged.
bash scripts/test-paquet.sh "$dossier"

# The engine, processor, presets and link with their tests, built on LLVM's C++ library (Apple's family).
bash scripts/test-libcxx.sh

# Windows: cross-built with MinGW-w64, run under Wine, installed and uninstalled with its installer.
bash scripts/windows.sh
echo "Durée totale : $(( $(date +%s) - debut )) s"
