#!/usr/bin/env bash
# Hardening runs, called by scripts/test.sh after the ordinary suite:
#  1. the test suite built with AddressSanitizer + UndefinedBehaviorSanitizer (clang), and the
#     libFuzzer targets run for a bounded time on their seed corpus;
#  2. the threaded tests (processor, link, auto-setting, editor) built with ThreadSanitizer.
# Zero reports allowed. FUZZ_SECONDES sets each fuzzer's time (30 s by default; run longer by hand).
set -euo pipefail
cd "$(dirname "$0")/.."

secondes=${FUZZ_SECONDES:-30}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tests/sanitizers/ubsan.supp}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/sanitizers/lsan.supp}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/sanitizers/tsan.supp}

commun=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVASTELO_BENCH=OFF -DVASTELO_TESTS_HOTES=OFF
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
# (The plug-in bundles themselves are not built here: a sanitizer runtime lives in executables.)
cmake -S . -B build-asan "${commun[@]}" -DVASTELO_SANITIZE=address -DVASTELO_FUZZ=ON > /dev/null
cmake --build build-asan -j"$(nproc)" --target tests_moteur tests_processeur tests_autoreglage tests_reseau \
    tests_editeur tests_outils fuzz_moteur fuzz_etat fuzz_lien fuzz_classer
ctest --test-dir build-asan --output-on-failure --timeout 900

echo "== Fuzzing, ${secondes} s per target"
for cible in build-asan/tests/fuzz/fuzz_*; do
    [ -x "$cible" ] || continue
    nom=$(basename "$cible"); nom=${nom#fuzz_}
    travail=$(mktemp -d)
    mkdir "$travail/corpus"
    # The committed corpus is the seed; what the run finds stays in a scratch folder.
    set +e
    "$cible" -max_total_time="$secondes" -rss_limit_mb=4096 -timeout=20 -print_final_stats=1 \
        -artifact_prefix="$travail/" "$travail/corpus" "tests/fuzz/corpus/$nom" > "$travail/journal" 2>&1
    rc=$?
    set -e
    echo "fuzz_$nom: $(grep -E '^stat::number_of_executed_units' "$travail/journal" | awk '{print $2}') executions," \
         "$(grep -E '^stat::new_units_added' "$travail/journal" | awk '{print $2}') new inputs"
    if [ $rc -ne 0 ]; then
        tail -n 60 "$travail/journal"
        echo "fuzz_$nom failed; the input is in $travail"
        exit 1
    fi
    rm -rf "$travail"
done

echo "== ThreadSanitizer"
cmake -S . -B build-tsan "${commun[@]}" -DVASTELO_SANITIZE=thread > /dev/null
cmake --build build-tsan -j"$(nproc)" --target tests_processeur tests_reseau tests_autoreglage tests_editeur
ctest --test-dir build-tsan --output-on-failure --timeout 900 -L "processor|link|autosetting|editor"
