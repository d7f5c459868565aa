#!/usr/bin/env bash
# Windows, built and checked from Debian: the VST3 plug-in, the standalone application, the renderer
# and the test programs cross-built with MinGW-w64 (cmake/x86_64-w64-mingw32.cmake) into
# build-windows, the installer made with NSIS, and everything run under Wine on a virtual display:
#   - the engine, processor and auto-setting tests (the engine's on the loop this processor gets
#     and on each instruction set it has);
#   - the renderer on a file, against the Linux build's render of it;
#   - the installer, silent, in a fresh Wine prefix: the files where they belong; then the VST3 host
#     test on the installed plug-in and presets, with a state saved by the Linux build; the
#     installed application shows its editor (a screen capture, measured) and saves its settings
#     when closed; the uninstaller leaves nothing of the installation behind.
# Every step is bounded in time and a step that hangs is named. Exits non-zero on any failure.
#
# The Linux build (VASTELO_BUILD_LINUX, default build/, which scripts/test.sh has just built) gives
# the factory .vstpreset files (the same bytes on every platform), the reference state and the
# reference render; the targets needed are built there first if they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
racine=$PWD
debut=$(date +%s)

DOSSIER=$racine/build-windows
LINUX=$racine/${VASTELO_BUILD_LINUX:-build}
TOOLCHAIN=$racine/cmake/x86_64-w64-mingw32.cmake
# shellcheck source=scripts/windows/dependances.sh
source scripts/windows/dependances.sh
# shellcheck source=scripts/windows/wine.sh
source scripts/windows/wine.sh
# shellcheck source=scripts/windows/verifier.sh
source scripts/windows/verifier.sh
# shellcheck source=scripts/lib/xvfb.sh
source scripts/lib/xvfb.sh

for outil in x86_64-w64-mingw32-g++-posix wine wineserver wineboot makensis Xvfb import convert \
    apt-get dpkg-source sox cmp timeout; do
    command -v "$outil" > /dev/null || { echo "windows: missing tool: $outil (bash scripts/setup.sh)" >&2; exit 1; }
done
juce_config=$(ls -d /usr/lib/*/cmake/JUCE-7.0.5 2> /dev/null | head -n 1 || true)
[ -n "$juce_config" ] || { echo "windows: JUCE 7.0.5's CMake package not found (juce-modules-source)" >&2; exit 1; }
version=$(head -n 1 VERSION)
export DOSSIER LINUX TOOLCHAIN racine version

mkdir -p "$DOSSIER/wine" "$DOSSIER/verifications"
ESSAIS=$DOSSIER/wine/essais             # the test programs run here
INSTALLATION=$DOSSIER/wine/installation # the installer, in a prefix nothing else touched

prefixes_pid=
nettoyer() {
    # Wine's first start below, if it still runs (an early failure): ended first, or the wait would
    # wait for it (up to its 300 s).
    [ -z "$prefixes_pid" ] || kill "$prefixes_pid" 2> /dev/null || true
    arreter_wine "$ESSAIS"
    arreter_wine "$INSTALLATION"
    fermer_ecran
    wait 2> /dev/null || true
}
trap nettoyer EXIT

# Wine's first start (two new prefixes, about 20 s each) while the compiler works.
timeout -k 10 300 bash -c 'creer_prefixe "$1" && creer_prefixe "$2"' creer "$ESSAIS" "$INSTALLATION" \
    > "$DOSSIER/wine/premier-demarrage.log" 2>&1 &
prefixes_pid=$!

# --- Build --------------------------------------------------------------------------------------
etape "libpng and libjpeg for Windows" 2400 construire_dependances "$DOSSIER/deps/prefix"
# The engine benchmark beside Linux's, for the README's figure: asked for, never part of the checks.
banc=${VASTELO_WINDOWS_BANC:-0}
[ "$banc" = 1 ] && etape "Google Benchmark for Windows" 1200 construire_banc "$DOSSIER/deps/prefix"
etape "configure the Windows build" 300 \
    cmake -S . -B "$DOSSIER" --toolchain "$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release -DJUCE_DIR="$juce_config" \
    -DVASTELO_WINDOWS_DEPS="$DOSSIER/deps/prefix" -DVASTELO_BENCH="$([ "$banc" = 1 ] && echo ON || echo OFF)"
cibles=(Vastelo_VST3 Vastelo_Standalone vastelo-rendu tests_moteur tests_processeur tests_autoreglage tests_hotes)
[ "$banc" = 1 ] && cibles+=(vastelo_bench_moteur)
etape "build for Windows (${cibles[*]})" 5400 construire "$DOSSIER" "${cibles[@]}"

# The Linux build's share: the factory presets, the reference state and render (already built when
# scripts/test.sh runs this).
if [ ! -f "$LINUX/CMakeCache.txt" ]; then
    etape "configure the Linux build" 300 cmake -S . -B "$LINUX" -DCMAKE_BUILD_TYPE=Release
fi
etape "build the Linux reference (tests_hotes vastelo-rendu)" 5400 construire "$LINUX" tests_hotes vastelo-rendu
reference=$DOSSIER/verifications/reference
rm -rf "$reference" && mkdir -p "$reference"
etape "state saved by the Linux VST3" 300 env VASTELO_ETAT_ECRIRE="$reference/etat-vst3-linux.bin" \
    KORVANE_PORT_ESSAI=65000 "$LINUX/tests/hosts/tests_hotes" --gtest_filter='EtatPlateformes.*' --gtest_brief=1
[ -s "$reference/etat-vst3-linux.bin" ] || { echo "windows: the Linux build wrote no reference state" >&2; exit 1; }

# --- Windows test programs --------------------------------------------------------------------
rc=0
wait "$prefixes_pid" || rc=$?
prefixes_pid= # reaped: its number may be another process's from now on
if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    echo "windows: HUNG: the step « Wine's first start (new prefixes) » did not finish within 300 s" >&2
    exit 1
elif [ "$rc" -ne 0 ]; then
    echo "windows: FAILED: the step « Wine's first start (new prefixes) » (exit status $rc):" >&2
    tail -n 20 "$DOSSIER/wine/premier-demarrage.log" >&2
    exit 1
fi
SORTIE=$DOSSIER demarrer_ecran 1400x900
tests=$DOSSIER/tests
echo "== Windows (x86_64-w64-mingw32) under $(wine --version)"
etape "loop picked under Wine" 120 verifier_boucle "$ESSAIS" "$tests/tests_moteur.exe" "$LINUX/tests/tests_moteur"
etape "engine tests under Wine" 1800 dans_wine "$ESSAIS" "$tests/tests_moteur.exe" --gtest_brief=1
etape "processor and preset tests under Wine" 1800 dans_wine "$ESSAIS" "$tests/tests_processeur.exe" --gtest_brief=1
etape "auto-setting tests under Wine" 1800 dans_wine "$ESSAIS" "$tests/tests_autoreglage.exe" --gtest_brief=1
etape "renderer under Wine against Linux's" 600 verifier_rendu "$ESSAIS" "$DOSSIER/tools/rendu/vastelo-rendu.exe" \
    "$LINUX/tools/rendu/vastelo-rendu" "$DOSSIER/verifications/rendu"
if [ "$banc" = 1 ]; then
    # One run each, one after the other, on the same machine (README, "Speed").
    [ -x "$LINUX/bench/vastelo_bench_moteur" ] ||
        etape "build the Linux engine benchmark" 1800 construire "$LINUX" vastelo_bench_moteur
    etape "engine benchmark, Linux" 600 "$LINUX/bench/vastelo_bench_moteur" --benchmark_counters_tabular=true \
        --benchmark_filter='^BM_Moteur(Defaut|ToutActif)(_jeu)?/'
    etape "engine benchmark, Windows under Wine" 600 dans_wine "$ESSAIS" "$DOSSIER/bench/vastelo_bench_moteur.exe" \
        --benchmark_counters_tabular=true --benchmark_filter='^BM_Moteur(Defaut|ToutActif)(_jeu)?/'
fi
attendre_wine "$ESSAIS"

# --- Installer --------------------------------------------------------------------------------
etape "installer (NSIS)" 600 faire_installateur "$version" "$DOSSIER/installateur" "$DOSSIER/Vastelo-Windows-Setup.exe"
etape "silent installation in a fresh prefix" 300 installer "$INSTALLATION" "$DOSSIER/Vastelo-Windows-Setup.exe"
etape "installed files" 60 verifier_installation "$INSTALLATION" "$DOSSIER/installateur"
# (The plug-in's link looks where no analyser listens, as in the Linux host tests.)
export KORVANE_PORT_ESSAI=65000
VASTELO_ETAT_REFERENCE=$(winepath_w "$INSTALLATION" "$reference/etat-vst3-linux.bin")
export VASTELO_ETAT_REFERENCE
etape "VST3 host test on the installed plug-in" 1800 dans_wine "$INSTALLATION" "$tests/hosts/tests_hotes.exe" --gtest_brief=1
etape "installed application shows its editor" 300 verifier_autonome "$INSTALLATION" "$DOSSIER/verifications/autonome"
etape "silent uninstallation" 300 desinstaller "$INSTALLATION"
etape "nothing left of the installation" 60 verifier_desinstallation "$INSTALLATION"

echo "windows: $(($(date +%s) - debut)) s"
