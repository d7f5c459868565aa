#!/usr/bin/env bash
# Works the standalone application's open window the way a user does, with real pointer and key
# events on a virtual display, and checks the screen:
# - a click on the editor's background, then Tab: the focus ring is on the preset menu (the first
#   control), nowhere before the click;
# - a right-click on the background, "150 %" in the menu: the grown window is drawn all over, not
#   only over its old size;
# - that zoom is remembered: started again without its own settings, the application's window
#   opens at 150 %.
# Usage: autonome-zoom-xvfb.sh <path to the Standalone executable> <output folder>
set -euo pipefail

APPLI=${1:?usage: autonome-zoom-xvfb.sh <Standalone executable> <output folder>}
SORTIE=${2:?usage: autonome-zoom-xvfb.sh <Standalone executable> <output folder>}
mkdir -p "$SORTIE"

# shellcheck source=scripts/lib/xvfb.sh
. "$(dirname "$0")/lib/xvfb.sh"
maison_neuve # the application keeps its settings (and the zoom) there
sans_son
trap fermer_ecran EXIT
demarrer_ecran 1600x1000

lancer "$SORTIE/appli.log"
fenetre_appli
echo "window at $X,$Y, $WIDTH × $HEIGHT"
largeurAvant=$WIDTH

# The preset menu's box and the Auto button's, relative to the window at 100 %.
zone() { echo "${3}x${4}+$((X + $1))+$((Y + $2))"; }
menu=$(zone 741 71 196 32)
auto=$(zone 949 71 196 32)
difference() { compare -metric AE -crop "$3" "$1" "$2" null: 2>&1 || true; }

import -window root "$SORTIE/ouverture.png"
xdotool mousemove $((X + 472)) $((Y + 105)) click 1
sleep 0.5
import -window root "$SORTIE/clic.png"
xdotool key Tab
sleep 0.7
import -window root "$SORTIE/tab.png"
clic=$(difference "$SORTIE/ouverture.png" "$SORTIE/clic.png" "$menu")
menuTab=$(difference "$SORTIE/clic.png" "$SORTIE/tab.png" "$menu")
autoTab=$(difference "$SORTIE/clic.png" "$SORTIE/tab.png" "$auto")
echo "pixels changed on the preset menu by the click: $clic, by Tab: $menuTab; on Auto by Tab: $autoTab"
[ "$clic" -eq 0 ] || { echo "a click on the background changed the preset menu"; exit 1; }
[ "$menuTab" -gt 200 ] || { echo "no focus ring on the preset menu after Tab ($SORTIE/tab.png)"; exit 1; }
[ "$autoTab" -eq 0 ] || { echo "the first Tab went past the preset menu ($SORTIE/tab.png)"; exit 1; }

# The background between the header and the display card, 472 px from the window's left edge and
# 105 px down (under the title bar and the input-muted notice); the menu opens under the pointer
# and its "150 %" item is the fifth line, 110 px lower.
xdotool mousemove $((X + 472)) $((Y + 105)) click 3
sleep 1
import -window root "$SORTIE/menu.png"
xdotool mousemove $((X + 514)) $((Y + 215)) click 1
sleep 1.5
import -window root "$SORTIE/zoom150.png"

eval "$(xdotool getwindowgeometry --shell "$FENETRE")"
echo "after 150 %: $WIDTH × $HEIGHT"
if [ "$WIDTH" -le "$largeurAvant" ]; then echo "the window did not grow"; exit 1; fi

# Right of the old width and on screen: the editor (its decor and cards), not blank. Share of
# pure black pixels there.
x0=$((X + largeurAvant + 10))
l=$((1600 - x0))
h=$((1000 - Y - 40))
noir=$(convert "$SORTIE/zoom150.png" -crop "${l}x${h}+${x0}+$((Y + 40))" +repage -colorspace Gray \
    -threshold 1% -negate -format "%[fx:mean]" info:)
echo "blank share right of the old width: $noir ($SORTIE/zoom150.png)"
awk -v n="$noir" 'BEGIN { exit !(n < 0.01) }' || { echo "the grown part of the window was not drawn"; exit 1; }
kill -0 "$APPLI_PID" || { echo "the application has quit"; exit 1; }

# The zoom chosen is remembered for new instances, in the Vastelo user data folder; the instance's
# own state (kept by the application in its settings file) is not needed for it. Quit, forget the
# application's settings, start again: the window opens at 150 %.
retenu="$HOME/.config/Korvane/Vastelo/Editeur.xml"
grep -q 'zoom="1.5"' "$retenu" || { echo "the zoom chosen was not remembered in $retenu"; exit 1; }
kill "$APPLI_PID"
timeout 10 tail --pid="$APPLI_PID" -f /dev/null || { echo "the application did not quit"; exit 1; }
rm -f "$HOME/.config/Vastelo.settings"
lancer "$SORTIE/appli-2.log"
fenetre_appli || { echo "(on the second start)"; exit 1; }
import -window root "$SORTIE/nouvelle-instance.png"
echo "a new instance opens at $WIDTH × $HEIGHT ($SORTIE/nouvelle-instance.png)"
[ "$WIDTH" -gt "$largeurAvant" ] || { echo "the new instance did not open at the zoom last chosen"; exit 1; }
