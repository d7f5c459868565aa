#!/usr/bin/env bash
# Opens the standalone application's « À propos de Vastelo » box the way a user does, on a virtual
# display: a click on the window's Options button, a click on the menu's last item, then Return to
# close it.
# The box must open (a window of that title) and close again, the application still running; the
# screen with the box open is kept as apropos.png.
# Usage: autonome-apropos-xvfb.sh <path to the Standalone executable> <output folder>
set -euo pipefail

APPLI=${1:?usage: autonome-apropos-xvfb.sh <Standalone executable> <output folder>}
SORTIE=${2:?usage: autonome-apropos-xvfb.sh <Standalone executable> <output folder>}
mkdir -p "$SORTIE"

# shellcheck source=scripts/lib/xvfb.sh
. "$(dirname "$0")/lib/xvfb.sh"
maison_neuve
sans_son
trap fermer_ecran EXIT
demarrer_ecran 1600x1000

lancer "$SORTIE/appli.log"
fenetre_appli

# The Options button: the framework places it 8 px from the window's left edge, 6 px down, 60 px wide.
xdotool mousemove $((X + 30)) $((Y + 12)) click 1
sleep 1
import -window root "$SORTIE/menu.png"
# The menu opens under the button; « À propos de Vastelo… », its last item, is 141 px below the
# window's top edge. (Chosen with the keyboard instead, any item of this menu leaves the menu's
# picture on the window until the dialog it opens closes, without a window manager: the framework's
# own items as well.)
xdotool mousemove $((X + 100)) $((Y + 141)) click 1

chercher_fenetre '^À propos de Vastelo$' 20 > /dev/null ||
    { echo "no « À propos de Vastelo » window after Options → À propos ($SORTIE/menu.png)"; exit 1; }
sleep 1
import -window root "$SORTIE/apropos.png"
echo "the box is open ($SORTIE/apropos.png)"

xdotool key Return
for _ in $(seq 20); do
    sleep 0.25
    xdotool search --name '^À propos de Vastelo$' > /dev/null 2>&1 || break
done
if xdotool search --name '^À propos de Vastelo$' > /dev/null 2>&1; then echo "Return did not close the box"; exit 1; fi
sleep 1
import -window root "$SORTIE/ferme.png"
kill -0 "$APPLI_PID" || { echo "the application has quit"; exit 1; }
echo "Return closed it; the application still runs"
