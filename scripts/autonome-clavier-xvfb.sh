#!/usr/bin/env bash
# A click on a control never takes the host's keys: in the standalone application's open window
# (standing in for a host), each control of the table below is worked with the real mouse, the
# pointer is moved off it, then a real key is pressed; the key must change nothing in the editor
# (the controls card, the footer and the header's left part, compared pixel for pixel before and
# after the key). Space, Return, End, Home, Delete and the arrows are the keys a control uses once it
# has the keyboard; after a click they belong to the host (its transport, its own shortcuts).
#
# A private dummy JACK server gives the application a device, so that the processor runs and Auto
# really listens (a key on it would stop or restart the listening). The input stays muted, as on any
# first run.
#
# Usage: autonome-clavier-xvfb.sh <Standalone executable> <output folder>
# Needs: Xvfb, xdotool, ImageMagick, and what scripts/lib/jack-prive.sh needs.
set -euo pipefail

APPLI=$(realpath "${1:?usage: autonome-clavier-xvfb.sh <Standalone executable> <output folder>}")
SORTIE=${2:?usage: autonome-clavier-xvfb.sh <Standalone executable> <output folder>}
mkdir -p "$SORTIE"
SORTIE=$(cd "$SORTIE" && pwd)
TRAVAIL=$SORTIE

. "$(dirname "$0")/lib/jack-prive.sh"
# shellcheck source=scripts/lib/xvfb.sh
. "$(dirname "$0")/lib/xvfb.sh"
verifier_outils Xvfb xdotool import compare
nommer_serveur vastelo-clavier
effacer_inscriptions_perimees
# The application (a client of the server) and the display first, the server last.
trap 'fermer_ecran; nettoyer' EXIT
trap 'exit 130' INT TERM

maison_neuve # a first run: no settings, no presets

demarrer_ecran 1400x900

demarrer_serveur
lancer "$SORTIE/appli.log"
fenetre_appli 60
for _ in $(seq 100); do jack_lsp 2>/dev/null | grep -q '^Vastelo:out_2$' && break; sleep 0.1; done
jack_lsp 2>/dev/null | grep -q '^Vastelo:out_2$' || { echo "the application did not open the JACK device"; exit 1; }
echo "window at $X,$Y, $WIDTH × $HEIGHT; editor at $EX,$EY"

# In editor coordinates (1160 × 680 at 100 %; aller, cliquer… in scripts/lib/xvfb.sh): where the
# pointer waits during the captures: the background left of the preset menu (no tooltip,
# no hover), which is not a control. Two moves: the framework's tooltip window samples the pointer
# on its own timer, and once showed the Auto button's tip there for a second after a single jump
# from that button (the key was then blamed for its going).
repos() { aller 600 30; sleep 0.3; aller 604 34; }

# What a key could change: the controls card, the footer line, and the header left of the Auto
# button (logo and preset menu; the Auto button pulses while it listens and is left out, its state
# shows in the footer). The display card is left out too: it scrolls while the device runs.
zones=("1128x308+$((EX + 16))+$((EY + 298))" "1116x18+$((EX + 22))+$((EY + 612))"
    "924x36+$((EX + 16))+$((EY + 12))")
ecarts() { # before.png after.png: changed pixels in the zones
    local total=0 n z
    for z in "${zones[@]}"; do
        n=$(compare -metric AE -crop "$z" "$1" "$2" null: 2>&1 || true)
        total=$((total + ${n%%.*}))
    done
    echo "$total"
}

echecs=()
verifier_touche() { # name key
    local nom=$1 touche=$2 avant="$SORTIE/$1-avant.png" apres="$SORTIE/$1-apres.png" n
    repos
    sleep 0.8
    import -window root "$avant"
    # The screen must be still before the key (a tip going, a hover fading): up to 5 s.
    for _ in $(seq 10); do
        sleep 0.5
        import -window root "$apres"
        [ "$(ecarts "$avant" "$apres")" -eq 0 ] && break
        mv "$apres" "$avant"
    done
    xdotool key "$touche"
    sleep 0.8
    import -window root "$apres"
    n=$(ecarts "$avant" "$apres")
    printf '%-34s %-7s pixels changed by the key: %s\n' "$nom" "$touche" "$n"
    [ "$n" -eq 0 ] || echecs+=("$nom + $touche ($n pixels, $apres)")
}

import -window root "$SORTIE/ouverture.png"

# The preset menu: opened with a click and closed with another, then opened again and a factory
# preset chosen in it (the menu opens under the button, "Slapback court" its first item under the
# heading, "Rap 1/8 pointé" the fourth): Space or Return must not open it again.
cliquer 838 30
sleep 0.8
import -window root "$SORTIE/menu-ouvert.png"
cliquer 838 30
verifier_touche menu-ferme space
cliquer 838 30
sleep 0.8
cliquer 838 158
verifier_touche menu-choisi Return

# SYNC (on with that preset; each click toggles it, so it ends on), then RHYTHM, which only takes
# clicks with Sync on.
cliquer 82 566
verifier_touche sync-ms space
cliquer 82 566
verifier_touche sync-tempo Return
cliquer 233 566
verifier_touche rythme-dotted Home
cliquer 481 566
verifier_touche mode-stereo End

# Knobs: a click on the body, or a drag (DRIVE up by 40 pixels).
cliquer 481 410
verifier_touche feedback End
cliquer 1072 522
verifier_touche output End
aller 945 370
xdotool mousedown 1
for dy in 10 20 30 40; do aller 945 $((370 - dy)); sleep 0.05; done
xdotool mouseup 1
verifier_touche drive-glisse Delete
cliquer 945 522
verifier_touche mix Up
cliquer 180 410
verifier_touche time Down

# A knob's typed entry, opened with a Ctrl-click, takes the keyboard while it is open; once it is
# closed (Escape, or a click on another control), the keyboard is not left with a knob.
saisir() { # name x y: a Ctrl-click on a knob's body, and its field must open over the value
    local avant="$SORTIE/$1-sans-champ.png" ouvert="$SORTIE/$1-champ.png" n
    repos
    sleep 0.8
    import -window root "$avant"
    aller "$2" "$3"
    sleep 0.2
    xdotool keydown ctrl click 1 keyup ctrl
    sleep 0.5
    import -window root "$ouvert"
    n=$(compare -metric AE -crop "100x30+$((EX + $2 - 50))+$((EY + $3 + 32))" "$avant" "$ouvert" null: 2>&1 || true)
    [ "${n%%.*}" -gt 100 ] || { echo "no typed entry opened by a Ctrl-click for $1 ($ouvert)"; exit 1; }
}
saisir low-cut 692 370
xdotool key Escape
verifier_touche low-cut-saisie-echap End
saisir high-cut 819 370
cliquer 692 522
verifier_touche high-cut-saisie-clic-ailleurs End
# A value beyond the range ("25k" on HIGH CUT, limited to 20 kHz) ends the typing: Space pressed
# while the limit shows goes to the host, and nothing stays open to take the next keys.
saisir high-cut-limite 819 370
xdotool type --delay 60 25k
xdotool key Return space
sleep 3 # longer than the limit shows
verifier_touche high-cut-limite-espace Return

# Auto: a click starts the listening (the device runs, the input is silent, so it waits for sound);
# a second click stops it.
cliquer 1046 30
verifier_touche auto-ecoute space
cliquer 1046 30
verifier_touche auto-arrete Return

kill -0 "$APPLI_PID" || { echo "the application has quit"; exit 1; }
if [ "${#echecs[@]}" -gt 0 ]; then
    echo "keys that reached a control after a click:"
    printf '  %s\n' "${echecs[@]}"
    exit 1
fi
echo "no key changed the editor after a click on a control"
