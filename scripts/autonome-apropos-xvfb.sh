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
export HOME="$SORTIE/home" # the application keeps its settings here
rm -rf "$HOME"
mkdir -p "$HOME"
export JACK_DEFAULT_SERVER="vastelo-absent-$$" # no audio device, never a running server

ecran=
for n in $(seq 191 240); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then ecran=":$n"; break; fi
done
[ -n "$ecran" ] || { echo "no free display"; exit 1; }
export DISPLAY=$ecran

pids=()
nettoyer() { for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done; wait 2> /dev/null || true; }
trap nettoyer EXIT

Xvfb "$ecran" -screen 0 1600x1000x24 -nolisten tcp > "$SORTIE/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${ecran#:}" ] && break; sleep 0.1; done

"$APPLI" > "$SORTIE/appli.log" 2>&1 &
appli=$!
pids+=("$appli")

fenetre=
for _ in $(seq 40); do
    sleep 0.5
    fenetre=$(xdotool search --name '^Vastelo$' 2> /dev/null | head -1) && [ -n "$fenetre" ] && break
done
[ -n "$fenetre" ] || { echo "no window"; exit 1; }
sleep 2 # its first paint
eval "$(xdotool getwindowgeometry --shell "$fenetre")"

# The Options button: the framework places it 8 px from the window's left edge, 6 px down, 60 px wide.
xdotool mousemove $((X + 30)) $((Y + 12)) click 1
sleep 1
import -window root "$SORTIE/menu.png"
# The menu opens under the button; « À propos de Vastelo… », its last item, is 141 px below the
# window's top edge. (Chosen with the keyboard instead, any item of this menu leaves the menu's
# picture on the window until the dialog it opens closes, without a window manager: the framework's
# own items as well.)
xdotool mousemove $((X + 100)) $((Y + 141)) click 1

boite=
for _ in $(seq 20); do
    sleep 0.5
    boite=$(xdotool search --name '^À propos de Vastelo$' 2> /dev/null | head -1) && [ -n "$boite" ] && break
done
[ -n "$boite" ] || { echo "no « À propos de Vastelo » window after Options → À propos ($SORTIE/menu.png)"; exit 1; }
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
kill -0 "$appli" || { echo "the application has quit"; exit 1; }
echo "Return closed it; the application still runs"
