#!/usr/bin/env bash
# Installs the built plug-ins and the standalone application for the current user:
#   ~/.vst3/Vastelo.vst3, ~/.lv2/Vastelo.lv2            the plug-ins, where hosts look for them
#   ~/.local/bin/vastelo                                the standalone application
#   $XDG_DATA_HOME/applications/fr.korvane.vastelo.desktop   its desktop entry (menus)
#   $XDG_DATA_HOME/icons/hicolor/<n>x<n>/apps/fr.korvane.vastelo.png   its icon
# ($XDG_DATA_HOME is ~/.local/share unless set.)
#
# The desktop entry points at a copy of the application rather than at the build folder: the copy
# survives a rebuild (a failed link, a fresh build folder, a moved checkout), and it is replaced by
# a rename, so an instance that is running keeps running. The application is one self-contained
# executable (the framework is linked in), so the copy needs nothing beside it.
#
# Usage: installer.sh [build folder] [configuration]   (defaults: build, Release)
# Needs: the targets Vastelo_VST3, Vastelo_LV2, Vastelo_Standalone and vastelo-icone built;
# desktop-file-validate (desktop-file-utils) to check the entry.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
dossier=$(cd "${1:-build}" && pwd)
config=${2:-Release}
artefacts="$dossier/Vastelo_artefacts/$config"
icone="$dossier/tools/icone/vastelo-icone"
for f in "$artefacts/VST3/Vastelo.vst3" "$artefacts/LV2/Vastelo.lv2" "$artefacts/Standalone/Vastelo" "$icone"; do
    [ -e "$f" ] || { echo "installer.sh : introuvable : $f (construire d'abord)" >&2; exit 1; }
done

# Plug-ins.
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Vastelo.vst3" "$HOME/.lv2/Vastelo.lv2"
cp -r "$artefacts/VST3/Vastelo.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Vastelo.lv2" "$HOME/.lv2/"
# The factory presets for VST3 hosts, in the folder they scan on Linux (the LV2 ones are inside the
# bundle); the build writes them from the plug-in's own state.
presets="$HOME/.vst3/presets/Korvane/Vastelo"
mkdir -p "$presets"
cp "$dossier"/presets/VST3/*.vstpreset "$presets/"

# The application, replaced by a rename.
bin="$HOME/.local/bin"
appli="$bin/vastelo"
mkdir -p "$bin"
install -m 755 "$artefacts/Standalone/Vastelo" "$appli.nouveau"
mv -f "$appli.nouveau" "$appli"

# Icons.
donnees=${XDG_DATA_HOME:-$HOME/.local/share}
"$icone" "$donnees/icons/hicolor"

# Desktop entry. Exec takes the path quoted when it holds a character desktop entries reserve
# (quotes for spaces and the like, with ", `, $ and \ escaped inside), % doubled; both keys then get
# the string-value escaping of backslashes.
echapper_valeur() { printf '%s' "${1//\\/\\\\}"; }
commande=$appli
if [[ ! $commande =~ ^[A-Za-z0-9/._+@=,:-]+$ ]]; then
    c=${commande//\\/\\\\}
    c=${c//\"/\\\"}
    c=${c//\`/\\\`}
    c=${c//\$/\\\$}
    commande="\"$c\""
fi
commande=${commande//%/%%}
applications="$donnees/applications"
entree="$applications/fr.korvane.vastelo.desktop"
mkdir -p "$applications"
exec_echappe=$(echapper_valeur "$commande")
tryexec_echappe=$(echapper_valeur "$appli")
while IFS= read -r ligne; do
    ligne=${ligne//@EXEC@/$exec_echappe}
    printf '%s\n' "${ligne//@TRYEXEC@/$tryexec_echappe}"
done <"$racine/resources/fr.korvane.vastelo.desktop.in" >"$entree.nouveau"
mv -f "$entree.nouveau" "$entree"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entree"
fi
# Menus watch the applications folder. An icon cache, if one was ever made for this theme folder,
# must learn of the new icons (none is made here: a cache nobody updates hides later icons).
if [ -f "$donnees/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -q -t "$donnees/icons/hicolor" || true
fi

echo "Installé : $HOME/.vst3/Vastelo.vst3, $HOME/.lv2/Vastelo.lv2, application autonome $appli (menu : $entree)"
