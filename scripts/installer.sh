#!/usr/bin/env bash
# Installs the built plug-ins and the standalone application for the current user:
#   ~/.vst3/Vastelo.vst3, ~/.lv2/Vastelo.lv2            the plug-ins, where hosts look for them
#   ~/.vst3/presets/Korvane/Vastelo/*.vstpreset         the factory presets for VST3 hosts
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
# With the Debian package installed (scripts/paquet-deb.sh: the same files under /usr), this
# installs nothing and removes the copies an earlier run made: the package serves every user. Two
# copies would not sit side by side soundly: LV2 hosts (lilv) merge the descriptions of two bundles
# with the same URI and may load one bundle's binary with the other's description, VST3 hosts
# list the factory presets of both folders, and the user's menu entry would hide the package's
# under the same name. To use a build instead of the package: `sudo apt purge vastelo`, then run
# this again.
#
# Usage: installer.sh [build folder] [configuration]   (defaults: build, Release)
#        installer.sh --retirer [build folder]          removes what it installs (presets saved by
#                                                       hosts in the same folder stay)
# Needs: the targets Vastelo_VST3, Vastelo_LV2, Vastelo_Standalone and vastelo-icone built;
# desktop-file-validate (desktop-file-utils) to check the entry.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
retirer=0
if [ "${1:-}" = --retirer ]; then
    retirer=1
    shift
fi
dossier=${1:-build}
config=${2:-Release}
artefacts="$dossier/Vastelo_artefacts/$config"
icone="$dossier/tools/icone/vastelo-icone"
donnees=${XDG_DATA_HOME:-$HOME/.local/share}
presets="$HOME/.vst3/presets/Korvane/Vastelo"
bin="$HOME/.local/bin"
appli="$bin/vastelo"
applications="$donnees/applications"
entree="$applications/fr.korvane.vastelo.desktop"

# Everything this script installs. Of the VST3 presets folder, only the factory presets (the build's
# and the package's names): hosts save the user's own presets there too.
retirer_installation() {
    rm -rf "$HOME/.vst3/Vastelo.vst3" "$HOME/.lv2/Vastelo.lv2"
    local f
    for f in "$dossier"/presets/VST3/*.vstpreset /usr/share/vst3/presets/Korvane/Vastelo/*.vstpreset; do
        [ -e "$f" ] && rm -f "$presets/$(basename "$f")"
    done
    rmdir "$presets" "$HOME/.vst3/presets/Korvane" 2>/dev/null || true
    rm -f "$appli" "$entree" "$donnees"/icons/hicolor/*/apps/fr.korvane.vastelo.png
}

if ((retirer)); then
    retirer_installation
    echo "Retiré : l'installation de Vastelo dans $HOME (plug-ins, réglages d'usine, application, menu)"
    exit 0
fi
if [ "$(dpkg-query -W -f='${db:Status-Status}' vastelo 2>/dev/null)" = installed ]; then
    retirer_installation
    echo "Le paquet vastelo $(dpkg-query -W -f='${Version}' vastelo) est installé : ses plug-ins" \
        "(/usr/lib/vst3, /usr/lib/lv2), son application et son menu servent, rien n'est installé dans" \
        "$HOME (les copies d'une installation précédente sont retirées). Pour utiliser cette" \
        "construction à la place : sudo apt purge vastelo, puis relancer ce script."
    exit 0
fi

dossier=$(cd "$dossier" && pwd)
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
mkdir -p "$presets"
cp "$dossier"/presets/VST3/*.vstpreset "$presets/"

# The application, replaced by a rename.
mkdir -p "$bin"
install -m 755 "$artefacts/Standalone/Vastelo" "$appli.nouveau"
mv -f "$appli.nouveau" "$appli"

# Icons.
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
