#!/usr/bin/env bash
# The engine, the processor, the presets and the link, with their tests, built with clang and LLVM's
# C++ library (libc++, the family of Apple's) instead of GNU's, and run. What only GNU's library has
# (e.g. std::from_chars for floating point, missing from libc++ 14 and from Apple's library for
# macOS 10.15) stops the build here instead of on a macOS machine. GoogleTest is built from Debian's
# sources with the same library (the installed one is built against GNU's). Called by
# scripts/test.sh; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

debut=$(date +%s)
dossier=build-libcxx
bibliotheque=(-stdlib=libc++)

cmake -S . -B "$dossier" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="${bibliotheque[*]}" -DCMAKE_EXE_LINKER_FLAGS="${bibliotheque[*]}" \
    -DCMAKE_SHARED_LINKER_FLAGS="${bibliotheque[*]}" -DVASTELO_GTEST_SOURCES=/usr/src/googletest \
    -DVASTELO_BENCH=OFF -DVASTELO_TESTS_HOTES=OFF > /dev/null
# (tests_reseau also builds vastelo-rendu and tests_processeur: it runs them.)
cmake --build "$dossier" -j"$(nproc)" --target tests_moteur tests_processeur tests_reseau

# The executables must really be on LLVM's library, GNU's nowhere in them.
for t in tests_moteur tests_processeur tests_reseau; do
    liens=$(ldd "$dossier/tests/$t")
    if ! grep -q 'libc++\.so' <<< "$liens" || grep -q 'libstdc++' <<< "$liens"; then
        echo "test-libcxx: $t is not linked with libc++ alone:" >&2
        echo "$liens" >&2
        exit 1
    fi
done

echo "== clang + libc++: engine, processor and presets, link"
ctest --test-dir "$dossier" --output-on-failure --timeout 900 -L "engine|processor|link"
echo "libc++: $(( $(date +%s) - debut )) s"
