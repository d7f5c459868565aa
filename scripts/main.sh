#!/usr/bin/env bash
# The main job: set up the machine, build the Release plug-ins, install them and the standalone
# application (with its desktop entry) for the current user, and render the example voice through
# Vastelo (plain, then with the settings Auto proposes).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

dossier=build
cmake -S . -B "$dossier" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$dossier" -j"$(nproc)" --target Vastelo_VST3 Vastelo_LV2 Vastelo_Standalone vastelo-rendu \
    vastelo-icone

# The plug-ins (with the factory presets for VST3 hosts), and the standalone application with its
# menu entry and icon.
bash scripts/installer.sh "$dossier" Release

# The example voice: a short spoken phrase from the speech synthesizer.
mkdir -p out
bash scripts/exemple-voix.sh out/exemple-voix.wav

rendu="$dossier/tools/rendu/vastelo-rendu"
"$rendu" out/exemple-voix.wav out/exemple-voix-vastelo.wav --tempo 98
if "$rendu" --help | grep -q -- --auto; then
    "$rendu" out/exemple-voix.wav out/exemple-voix-auto.wav --auto --piste "Lead Vox" --tempo 98
fi
"$rendu" out/exemple-voix.wav out/exemple-voix-slapback.wav --tempo 98 --preset "Slapback court"
echo "Écoutez out/exemple-voix-vastelo.wav (réglages par défaut, 98 BPM), out/exemple-voix-auto.wav (réglages proposés par Auto) et out/exemple-voix-slapback.wav (réglage d'usine « Slapback court » ; les autres : $rendu --liste-presets)."
