#!/usr/bin/env bash
# The main job: set up the machine, build the Release plug-ins, install them for the current user,
# and render the example voice through Vastelo (plain, then with the settings Auto proposes).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

dossier=build
cmake -S . -B "$dossier" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$dossier" -j"$(nproc)" --target Vastelo_VST3 Vastelo_LV2 Vastelo_Standalone vastelo-rendu

artefacts="$dossier/Vastelo_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Vastelo.vst3" "$HOME/.lv2/Vastelo.lv2"
cp -r "$artefacts/VST3/Vastelo.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Vastelo.lv2" "$HOME/.lv2/"
# The factory presets for VST3 hosts, in the folder they scan on Linux (the LV2 ones are inside
# the bundle).
presets="$HOME/.vst3/presets/Korvane/Vastelo"
mkdir -p "$presets"
cp "$dossier"/presets/VST3/*.vstpreset "$presets/"
echo "Installé : $HOME/.vst3/Vastelo.vst3, $HOME/.lv2/Vastelo.lv2, application autonome $artefacts/Standalone/Vastelo"
echo "Réglages d'usine pour les hôtes VST3 : $presets"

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
