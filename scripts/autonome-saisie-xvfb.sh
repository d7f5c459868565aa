#!/usr/bin/env bash
# Typed values in the standalone application's open window, worked the way a user does: real
# Ctrl-clicks on the knobs, real keys and real clicks elsewhere, on a virtual display. Each step
# leaves a screenshot; the script checks what must show on screen (the refusal's note beside the
# field, the limit's note under the value, then gone: both in the editor's amber) and, once the
# application has saved its state on SIGTERM, the
# values the entries set:
# - HIGH CUT, which shows "8,00 kHz": "12" then Return gives 12 kHz (a bare number is in the unit
#   the knob shows);
# - HIGH CUT: "9 kg" then Return is refused: the text stays, selected, the reason shows beside the
#   field; End, two Backspaces, "k", Return: 9 kHz (the typo corrected, not retyped);
# - LOW CUT: "450" then a click on the display card: 450 Hz (leaving the field applies a readable
#   entry); DUCKING: "40" then a click on the MIX knob's label: 40 %;
# - OUTPUT: "-6" then Escape: still 0 dB;
# - FEEDBACK: "250" then Return: 110 %, the field closes and "max 110 %" shows under the value in a
#   note, which goes by itself.
# Usage: autonome-saisie-xvfb.sh <Standalone executable> <output folder>
# Needs: Xvfb, xdotool, ImageMagick, python3.
set -euo pipefail

APPLI=${1:?usage: autonome-saisie-xvfb.sh <Standalone executable> <output folder>}
SORTIE=${2:?usage: autonome-saisie-xvfb.sh <Standalone executable> <output folder>}
mkdir -p "$SORTIE"
SORTIE=$(cd "$SORTIE" && pwd)

# shellcheck source=scripts/lib/xvfb.sh
. "$(dirname "$0")/lib/xvfb.sh"
maison_neuve # the application saves its state there when it quits
sans_son
trap fermer_ecran EXIT
demarrer_ecran 1400x900

lancer "$SORTIE/appli.log"
appli=$APPLI_PID
fenetre_appli
echo "window at $X,$Y, $WIDTH × $HEIGHT; editor at $EX,$EY"

# Editor coordinates (1160 × 680 at 100 %; aller, cliquer, ctrlClic… in scripts/lib/xvfb.sh). The
# knobs' squares (where Ctrl-click opens the field) are centred on (691, 370) LOW CUT, (818, 370)
# HIGH CUT, (691, 522) DUCKING, (1072, 522) OUTPUT and (481, 410) FEEDBACK.
zone() { echo "${3}x${4}+$((EX + $1))+$((EY + $2))"; } # x y width height, editor coordinates
# Pixels of the notes' amber (their frame #ad650a and text #985806, within 12 %) in a zone of a
# screenshot: a note that does not show counts none, whatever else changed there.
ambre() {
    convert "$SORTIE/$1.png" -crop "$2" +repage -fuzz 12% -fill black +opaque '#a05e08' \
        -fill white -opaque '#a05e08' -format '%[fx:round(mean*w*h)]' info:
}
echecs=()
verifier() { # message, then a test
    local message=$1
    shift
    if "$@"; then echo "ok: $message"; else
        echo "FAILED: $message"
        echecs+=("$message")
    fi
}

capture ouverture

# HIGH CUT: a bare number in the unit shown.
ctrlClic 818 370
capture coupe-haut-champ
taper 12
touche Return
capture coupe-haut-12

# A refused entry: under the field (776..860 × 405..429 in the knob's row) the reason appears.
ctrlClic 818 370
taper "9 kg"
touche Return
capture refus
sous_le_champ=$(zone 700 432 236 36)
avant=$(ambre coupe-haut-12 "$sous_le_champ")
note=$(ambre refus "$sous_le_champ")
echo "amber pixels under the HIGH CUT field: $avant before the entry, $note after the refusal"
verifier "the refusal shows beside the field" test "$note" -gt 100 -a "$avant" -eq 0
touche End BackSpace BackSpace
taper k
capture correction
touche Return
capture coupe-haut-9

# Leaving the field applies a readable entry: a click on the display card, then on another knob's
# label (a control: whether the click takes the keyboard or not, the field has been left).
ctrlClic 691 370
taper 450
capture coupe-bas-450
cliquer 400 150
sleep 0.5
capture coupe-bas-quitte
ctrlClic 691 522
taper 40
cliquer 945 474
sleep 0.5
capture ducking-quitte

# Escape cancels.
ctrlClic 1072 522
touche minus # ("-6" would read as an option of xdotool's)
taper 6
touche Escape
capture sortie-echap

# Out of range: limited, and said in a note under the value (484..508), which goes by itself.
ctrlClic 481 410
taper 250
touche Return
capture limite
sleep 3.5
capture limite-apres
sous_la_valeur=$(zone 396 506 170 30)
dit=$(ambre limite "$sous_la_valeur")
parti=$(ambre limite-apres "$sous_la_valeur")
echo "amber pixels under FEEDBACK's value: $dit just after Return, $parti 3.5 s later"
verifier "the limit is said under the value, then goes" test "$dit" -gt 100 -a "$parti" -eq 0

verifier "the application still runs" kill -0 "$appli"

# The values, from the state the application saves when it quits.
kill -TERM "$appli"
for _ in $(seq 50); do kill -0 "$appli" 2> /dev/null || break; sleep 0.1; done
python3 - "$HOME/.config/Vastelo.settings" > "$SORTIE/valeurs.txt" << 'PY' || true
import re, sys, xml.etree.ElementTree as ET
texte = open(sys.argv[1], encoding="utf-8").read()
taille, _, code = re.search(r'name="filterState" val="([^"]*)"', texte).group(1).partition(".")
# The framework's own base-64 (MemoryBlock::toBase64Encoding): 6 bits a character, lowest first.
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
bits = 0
for i, c in enumerate(code):
    bits |= table.index(c) << (6 * i)
octets = (bits & ((1 << (8 * int(taille))) - 1)).to_bytes(int(taille), "little")
xml = octets[octets.index(b"<"):].split(b"\0")[0]
for p in ET.fromstring(xml).iter("PARAM"):
    print(p.get("id"), p.get("value"))
PY
cat "$SORTIE/valeurs.txt"
valeur() { awk -v id="$1" '$1 == id { print $2 }' "$SORTIE/valeurs.txt"; }
egal() { awk -v a="$(valeur "$1")" -v b="$2" 'BEGIN { exit !(a != "" && a - b < 1e-3 && b - a < 1e-3) }'; }
verifier "HIGH CUT 9 kHz (\"12\", then \"9 kg\" corrected to \"9 k\")" egal coupeHaut 9000
verifier "LOW CUT 450 Hz (left by a click on the display)" egal coupeBas 450
verifier "DUCKING 40 % (left by a click on another knob)" egal ducking 40
verifier "OUTPUT 0 dB (Escape)" egal sortie 0
verifier "FEEDBACK 110 % (250 limited)" egal feedback 110
echo "screenshots in $SORTIE"
[ "${#echecs[@]}" -eq 0 ] || { printf 'failed: %s\n' "${echecs[@]}"; exit 1; }
