#!/usr/bin/env bash
# The preset file dialogs in the standalone application's open window, worked with real clicks and
# keys on a virtual display:
# - where the desktop has no file chooser (none on the application's PATH, whatever the machine has
#   installed), "Enregistrer le réglage…" opens the framework's browser inside the editor (no window
#   of its own); a name typed there is saved with ".vastelo" appended to the whole name, and an
#   existing preset is replaced only after the editor's question;
# - where one exists (a stand-in `zenity` on the PATH, which notes how it was called and answers with
#   a file name), that chooser is the one used, asked to confirm before replacing what the user
#   picks, and the editor asks only about a file the chooser did not show.
# The screenshots (dialogue.png, question.png, zenity-question.png) show what the user sees.
# Usage: autonome-dialogues-xvfb.sh <Standalone executable> <output folder>
set -euo pipefail

APPLI=$(realpath "${1:?usage: autonome-dialogues-xvfb.sh <Standalone executable> <output folder>}")
SORTIE=${2:?usage: autonome-dialogues-xvfb.sh <Standalone executable> <output folder>}
mkdir -p "$SORTIE"
SORTIE=$(cd "$SORTIE" && pwd)

# shellcheck source=scripts/lib/xvfb.sh
. "$(dirname "$0")/lib/xvfb.sh"
maison_neuve
sans_son
PRESETS="$HOME/.config/Korvane/Vastelo/Presets"
mkdir -p "$PRESETS"
printf 'pas encore remplacé\n' >"$PRESETS/Voix 2.vastelo"
trap fermer_ecran EXIT
demarrer_ecran 1400x900

# The application's PATH: only what the framework needs to look for a desktop chooser (`which`),
# plus, for the second part, the stand-in chooser.
SANS="$SORTIE/bin-sans"
AVEC="$SORTIE/bin-zenity"
rm -rf "$SANS" "$AVEC"
mkdir -p "$SANS" "$AVEC"
ln -s "$(command -v which)" "$SANS/which"
ln -s "$(command -v which)" "$AVEC/which"
cat >"$AVEC/zenity" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$SORTIE/zenity-arguments.txt"
$(command -v cat) "$SORTIE/zenity-reponse.txt"
EOF
chmod +x "$AVEC/zenity"

demarrer() { # PATH for the application
    lancer "$SORTIE/appli.log" env PATH="$1" "$APPLI"
    appli=$APPLI_PID
    fenetre_appli
}
arreter() {
    kill "$appli"
    timeout 10 tail --pid="$appli" -f /dev/null || { echo "the application did not quit"; exit 1; }
}
# The preset menu, then "Enregistrer le réglage…", below the user presets listed (as many lines as
# there are presets in the folder, one at least).
enregistrer() {
    local n
    n=$(find "$PRESETS" -maxdepth 1 -name '*.vastelo' | wc -l)
    [ "$n" -ge 1 ] || n=1
    cliquer 838 30
    sleep 0.8
    cliquer 838 $((413 + 22 * (n - 1)))
    sleep 1.5
}
# In the framework's browser: the name's field, a name typed over the one offered, Return.
taper_nom() { cliquer 594 526; sleep 0.3; xdotool key ctrl+a; xdotool type --delay 40 "$1"; sleep 0.3; xdotool key Return; sleep 1.2; }
fenetres() { xwininfo -root -children | grep -c '^ *0x' || true; }
empreinte() { md5sum "$1" | cut -d' ' -f1; }

echo "--- no desktop chooser"
demarrer "$SANS"
avant=$(fenetres)
enregistrer
import -window root "$SORTIE/dialogue.png"
[ "$(fenetres)" -eq "$avant" ] || { echo "the dialog opened a window of its own ($SORTIE/dialogue.png)"; exit 1; }
taper_nom "Voix 2"
import -window root "$SORTIE/question.png"
grep -q 'pas encore remplacé' "$PRESETS/Voix 2.vastelo" || { echo "\"Voix 2\" replaced before the question was answered"; exit 1; }
xdotool key Return # « Remplacer »
sleep 1
grep -q '<PARAM id="feedback"' "$PRESETS/Voix 2.vastelo" || { echo "\"Voix 2\" not saved after « Remplacer »"; exit 1; }
voix2=$(empreinte "$PRESETS/Voix 2.vastelo")
enregistrer
taper_nom "Voix 2.0"
[ -f "$PRESETS/Voix 2.0.vastelo" ] || { echo "\"Voix 2.0\" not saved as \"Voix 2.0.vastelo\": $(ls "$PRESETS")"; exit 1; }
[ "$(empreinte "$PRESETS/Voix 2.vastelo")" = "$voix2" ] || { echo "\"Voix 2.0\" replaced \"Voix 2\""; exit 1; }
echo "framework's browser inside the editor; \"Voix 2\" replaced after the question, \"Voix 2.0\" saved beside it"
arreter

echo "--- a desktop chooser (stand-in zenity)"
demarrer "$AVEC"
printf '%s\n' "$PRESETS/Voix 3" >"$SORTIE/zenity-reponse.txt"
# The framework starts the desktop's chooser from the preset folder by making it the process's
# working directory: in a plug-in, that is the host's, and it must come back as it was.
dossier_courant=$(readlink "/proc/$appli/cwd")
enregistrer
sleep 1
[ -f "$SORTIE/zenity-arguments.txt" ] || { echo "zenity was not called"; exit 1; }
[ "$(readlink "/proc/$appli/cwd")" = "$dossier_courant" ] ||
    { echo "the chooser left the process in $(readlink "/proc/$appli/cwd") instead of $dossier_courant"; exit 1; }
echo "zenity called with: $(tr '\n' ' ' <"$SORTIE/zenity-arguments.txt")"
for attendu in --file-selection --save --confirm-overwrite "--title=Enregistrer le réglage" "--filename=Mon réglage.vastelo"; do
    grep -qxF -- "$attendu" "$SORTIE/zenity-arguments.txt" || { echo "zenity not called with $attendu"; exit 1; }
done
[ -f "$PRESETS/Voix 3.vastelo" ] || { echo "the name zenity returned was not saved as \"Voix 3.vastelo\": $(ls "$PRESETS")"; exit 1; }
voix3=$(empreinte "$PRESETS/Voix 3.vastelo")
# The same name again: zenity did not show "Voix 3.vastelo", the editor asks; Escape keeps the file.
import -window root "$SORTIE/zenity-avant.png"
enregistrer
import -window root "$SORTIE/zenity-question.png"
change=$(compare -metric AE -crop "460x140+$((EX + 350))+$((EY + 270))" "$SORTIE/zenity-avant.png" \
    "$SORTIE/zenity-question.png" null: 2>&1 || true)
[ "${change%%.*}" -gt 1000 ] || { echo "no question over the editor ($SORTIE/zenity-question.png)"; exit 1; }
xdotool key Escape # « Annuler »
sleep 1
[ "$(empreinte "$PRESETS/Voix 3.vastelo")" = "$voix3" ] || { echo "\"Voix 3\" replaced though the question was cancelled"; exit 1; }
echo "zenity used, asked to confirm; the editor's question for the file it did not show, cancelled: file kept"
kill -0 "$appli" || { echo "the application has quit"; exit 1; }
