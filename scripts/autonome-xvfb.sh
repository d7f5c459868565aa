#!/usr/bin/env bash
# Opens the standalone application in a real window on a virtual display and takes a screenshot
# of the screen: the window must show the editor (its dark crimson decor and white cards).
# Usage: autonome-xvfb.sh <path to the Standalone executable> <output folder>
set -euo pipefail

APPLI=${1:?usage: autonome-xvfb.sh <Standalone executable> <output folder>}
SORTIE=${2:?usage: autonome-xvfb.sh <Standalone executable> <output folder>}
mkdir -p "$SORTIE"
export HOME="$SORTIE/home" # the application keeps its audio settings here
mkdir -p "$HOME"
# A JACK server name nobody uses: the application must open without any audio device, and never
# join a server that happens to run on the machine.
export JACK_DEFAULT_SERVER="vastelo-absent-$$"

# shellcheck source=scripts/lib/xvfb.sh
. "$(dirname "$0")/lib/xvfb.sh"
trap fermer_ecran EXIT
demarrer_ecran 1400x900
lancer "$SORTIE/appli.log"

# Wait for the window, then for its first paint.
capture="$SORTIE/autonome.png"
for _ in $(seq 40); do
    sleep 0.5
    kill -0 "$APPLI_PID" 2> /dev/null || { echo "the application has quit:"; tail -n 20 "$SORTIE/appli.log"; exit 1; }
    import -window root "$capture" 2> /dev/null || continue
    # Share of bright pixels (the cards) and of dark red ones (the decor) in the picture.
    clair=$(convert "$capture" -colorspace Gray -threshold 85% -format "%[fx:mean]" info:)
    # (On a quarter-size copy: -fx interprets its expression per pixel, 30 CPU seconds at full size.)
    rouge=$(convert "$capture" -scale 25% -fx "(r > 0.12 && r > 1.6*g && r > 1.4*b && r < 0.6) ? 1 : 0" -format "%[fx:mean]" info:)
    if awk -v c="$clair" -v r="$rouge" 'BEGIN { exit !(c > 0.15 && r > 0.03) }'; then
        kill -0 "$APPLI_PID" || { echo "the application has quit"; exit 1; }
        echo "editor shown: bright share $clair, crimson share $rouge ($capture)"
        exit 0
    fi
done
echo "no editor on screen (bright share ${clair:-?}, crimson share ${rouge:-?}); see $capture and $SORTIE/appli.log"
exit 1
