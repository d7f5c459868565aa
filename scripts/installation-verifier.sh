#!/usr/bin/env bash
# Runs scripts/installer.sh for a user whose home folder is a work folder, twice (a second install
# over the first, as after a rebuild), and checks what a desktop then finds: a valid desktop entry
# (desktop-file-validate) whose Exec and TryExec name the installed application, that application
# identical to the built one and executable, and the icon it names in every size of the hicolor
# theme. A home path with a space checks the quoting of Exec.
#
# Usage: installation-verifier.sh <build folder> <configuration> <work folder>
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
dossier=$(cd "${1:?usage: installation-verifier.sh <build folder> <configuration> <work folder>}" && pwd)
config=${2:?}
TRAVAIL=${3:?}
command -v desktop-file-validate >/dev/null || { echo "missing tool: desktop-file-validate" >&2; exit 1; }

export HOME="$TRAVAIL/dossier personnel"
unset XDG_DATA_HOME
rm -rf "$TRAVAIL"
mkdir -p "$HOME"
bash "$racine/scripts/installer.sh" "$dossier" "$config" >"$TRAVAIL/premiere.log" 2>&1 ||
    { cat "$TRAVAIL/premiere.log"; exit 1; }
bash "$racine/scripts/installer.sh" "$dossier" "$config"

entree="$HOME/.local/share/applications/fr.korvane.vastelo.desktop"
appli="$HOME/.local/bin/vastelo"
erreurs=()
desktop-file-validate "$entree" || erreurs+=("desktop-file-validate refuses $entree")
attendu_exec="Exec=\"$appli\""
grep -qxF "$attendu_exec" "$entree" || erreurs+=("Exec is not $attendu_exec: $(grep '^Exec=' "$entree")")
grep -qxF "TryExec=$appli" "$entree" || erreurs+=("TryExec is not $appli: $(grep '^TryExec=' "$entree")")
[ -x "$appli" ] || erreurs+=("$appli is not executable")
cmp -s "$appli" "$dossier/Vastelo_artefacts/$config/Standalone/Vastelo" || erreurs+=("$appli differs from the built application")
[ ! -e "$appli.nouveau" ] || erreurs+=("temporary copy left beside $appli")
nom_icone=$(sed -n 's/^Icon=//p' "$entree")
for n in 32 48 64 128 256; do
    png="$HOME/.local/share/icons/hicolor/${n}x${n}/apps/$nom_icone.png"
    taille=$(identify -format '%wx%h' "$png" 2>/dev/null || echo absent)
    [ "$taille" = "${n}x${n}" ] || erreurs+=("icon $png: $taille")
done
if ((${#erreurs[@]})); then
    printf '%s\n' "${erreurs[@]}"
    exit 1
fi
echo "desktop entry valid, pointing at the installed application; icon in 5 sizes"
