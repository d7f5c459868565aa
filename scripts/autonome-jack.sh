#!/usr/bin/env bash
# Runs the standalone application as a JACK client, the way a Linux user routes a voice through
# it, and checks the echoes of its default settings.
#
# A private dummy JACK server and a private virtual display; the application starts with an empty
# home folder (a first run: no audio device chosen yet), except that its input is unmuted in its
# settings file, as a user does once in its audio settings. It must open the server's device on
# its own and register its ports; an impulse is played into them and its output recorded. With the
# default settings (1/4 note at 120 BPM, as no host gives a tempo: 24000 samples at 48 kHz;
# feedback 35 %, ping-pong, cuts at 150 Hz and 8 kHz, 10 % wow and flutter, mix 25 %) the impulse
# must come back as the dry impulse, then echoes on the left, right and left 1, 2 and 3 times
# 24000 samples later, at levels this script computes from those settings. SIGTERM must then close
# the application cleanly: exit code 0, its JACK client gone, its state saved in its settings file.
#
# Usage: autonome-jack.sh <Standalone executable> [work folder]
# Needs: Xvfb, and what scripts/lib/jack-prive.sh needs.
set -euo pipefail

APPLI=$(realpath "${1:?usage: autonome-jack.sh <Standalone executable> [work folder]}")
TRAVAIL=${2:-$(mktemp -d)}
mkdir -p "$TRAVAIL"
TRAVAIL=$(cd "$TRAVAIL" && pwd)
debut=$(date +%s.%N)

. "$(dirname "$0")/lib/jack-prive.sh"
verifier_outils Xvfb
nommer_serveur vastelo-autonome
CLIENT=Vastelo # the application's JACK client name (its product name)
effacer_inscriptions_perimees

SORTIE=$TRAVAIL # where scripts/lib/xvfb.sh writes its logs
# shellcheck source=scripts/lib/xvfb.sh
. "$(dirname "$0")/lib/xvfb.sh"
# The application and the server first, the display last.
trap 'nettoyer; fermer_ecran' EXIT
trap 'exit 130' INT TERM

# --- The display (Xvfb picks a free number; the script stops with its log when it cannot start).
demarrer_ecran 1400x900
ecran=$DISPLAY

ecrire_impulsion

rendre() {
    local sortie=$1
    rm -f "$sortie"

    # A first run: no settings but the unmuted input (the framework mutes it until the user says
    # otherwise, against feedback between a microphone and speakers).
    export HOME="$TRAVAIL/home"
    unset XDG_CONFIG_HOME
    rm -rf "$HOME"
    mkdir -p "$HOME/.config"
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<PROPERTIES>' \
        '  <VALUE name="shouldMuteInput" val="0"/>' '</PROPERTIES>' >"$HOME/.config/Vastelo.settings"

    demarrer_serveur || return 1

    DISPLAY=$ecran "$APPLI" >"$TRAVAIL/appli.log" 2>&1 &
    local appli=$!
    PIDS+=("$appli")
    local i
    for i in $(seq 300); do
        jack_lsp 2>/dev/null | grep -q "^$CLIENT:out_2$" && break
        kill -0 "$appli" 2>/dev/null || break
        sleep 0.1
    done
    jack_lsp >"$TRAVAIL/ports.txt" 2>&1 || true
    if ! grep -q "^$CLIENT:in_2$" "$TRAVAIL/ports.txt" || ! grep -q "^$CLIENT:out_2$" "$TRAVAIL/ports.txt"; then
        local etat="still running"
        kill -0 "$appli" 2>/dev/null || { wait "$appli" && etat="quit with code 0" || etat="quit with code $?"; }
        echo "the application ($etat) did not open the JACK server's device (ports: $(tr '\n' ' ' <"$TRAVAIL/ports.txt"))"
        cat "$TRAVAIL/appli.log"
        return 1
    fi

    jouer_et_enregistrer "$CLIENT:out_%d" "$CLIENT:in_%d"

    # Closing: SIGTERM, as a session ending sends it.
    kill -TERM "$appli"
    local code=0
    timeout 10 tail --pid="$appli" -f /dev/null || { echo "the application did not quit within 10 s on SIGTERM"; return 1; }
    wait "$appli" || code=$?
    # The server forgets a client's ports once it has handled its leaving.
    local restants
    for i in $(seq 50); do
        restants=$(jack_lsp 2>/dev/null | grep -c "^$CLIENT:" || true)
        [ "$restants" -eq 0 ] && break
        sleep 0.1
    done
    nettoyer
    [ "$code" -eq 0 ] || { echo "the application quit with code $code"; cat "$TRAVAIL/appli.log"; return 1; }
    [ "$restants" -eq 0 ] || { echo "$restants ports of the application left on the server after it quit"; return 1; }
    local reglages="$HOME/.config/Vastelo.settings"
    grep -q 'name="filterState" val="[^"]' "$reglages" || { echo "no plug-in state saved in $reglages"; return 1; }
    grep -q 'name="shouldMuteInput" val="0"' "$reglages" || { echo "input muting not kept in $reglages"; return 1; }
    echo "closed cleanly on SIGTERM: exit code 0, no port left, state saved in the settings file"

    convertir_enregistrement "$sortie"
}

# --- The check. Expected echoes from the default settings: the dry sum (L + R) ÷ 2 = 0.25 enters
# the left line, each pass goes through the 150 Hz low cut and the 8 kHz high cut (Butterworth
# state-variable filters, trapezoidal integration), ping-pong feeds each line from the other with
# feedback 0.35, and the mix of 25 % gives the echoes a gain of 0.5 beside the whole dry signal.
# The model below computes those passes. The wow and flutter (10 %: 4.8 samples of depth, at most
# twice that per pass) move each echo by up to 10 samples a pass, and by a fraction of a sample,
# which samples the pulse at another phase: its largest sample then lies 5 % below to 7 % above the
# model's (the pulse interpolated band-limited at every phase). Hence ± 10 samples a pass and ± 10 %.
verifier() {
    "$PY" - "$1" <<'EOF'
import math, sys
import numpy as np
x = np.fromfile(sys.argv[1], dtype="<f4").reshape(-1, 2)  # stereo, 48 kHz
g, d = np.abs(x[:, 0]), np.abs(x[:, 1])
fs, T = 48000.0, 24000  # 1/4 at 120 BPM

def svf(signal, f, passe_haut):
    gg = math.tan(math.pi * f / fs)
    k = math.sqrt(2.0)
    a1 = 1.0 / (1.0 + gg * (gg + k)); a2 = gg * a1; a3 = gg * a2
    z1 = z2 = 0.0
    sortie = np.zeros_like(signal)
    for n, x0 in enumerate(signal):
        y3 = x0 - z2
        y1 = a1 * z1 + a2 * y3
        y2 = z2 + a2 * z1 + a3 * y3
        z1, z2 = 2 * y1 - z1, 2 * y2 - z2
        sortie[n] = x0 - k * y1 - y2 if passe_haut else y2
    return sortie

ligne = np.zeros(400); ligne[0] = 0.25
attendus = []
for k in (1, 2, 3):
    ligne = svf(svf(ligne, 150.0, True), 8000.0, False)
    attendus.append((k, 0 if k % 2 else 1, 0.5 * float(np.abs(ligne).max()), int(np.abs(ligne).argmax())))
    ligne = 0.35 * ligne

if g.max() < 0.25:
    sys.exit(f"no dry impulse in the recording (largest left sample {g.max():.4f})")
sec = int(np.argmax(g > 0.25))
erreurs = []
print(f"dry impulse at frame {sec}: left {x[sec, 0]:.4f} (expected 0.5000), right {x[sec, 1]:.5f}")
if abs(x[sec, 0] - 0.5) > 0.005:
    erreurs.append(f"dry impulse at {x[sec, 0]:.4f}, expected 0.5")
if d[max(0, sec - 5):sec + 5].max() > 0.002:
    erreurs.append("dry impulse heard on the right")
for k, cote, niveau, retard in attendus:
    # The largest sample anywhere within half an echo time of the expected place, on each side.
    a, b = sec + int((k - 0.5) * T) + 1, sec + int((k + 0.5) * T)
    voie, autre = (g, d) if cote == 0 else (d, g)
    if b > len(voie):
        erreurs.append(f"recording too short for echo {k}"); continue
    ou = a + int(voie[a:b].argmax()) - sec
    mesure = float(voie[a:b].max())
    fuite = float(autre[sec + k * T - 200:sec + k * T + 200].max())
    nom = "LR"[cote]
    print(f"echo {k}: {nom} {mesure:.4f} at +{ou} samples (expected {niveau:.4f} at +{k * T + retard}), "
          f"other side {fuite:.5f}")
    if abs(ou - (k * T + retard)) > 10 * k:
        erreurs.append(f"echo {k} at +{ou}, expected +{k * T + retard} ± {10 * k}")
    if abs(mesure - niveau) > 0.1 * niveau:
        erreurs.append(f"echo {k} level {mesure:.4f}, expected {niveau:.4f} ± 10 %")
    if fuite > 0.01 * niveau:
        erreurs.append(f"echo {k} leaks to the other side ({fuite:.5f})")
if erreurs:
    sys.exit("; ".join(erreurs))
print("echoes where the default settings put them")
EOF
}

rendre_et_verifier
awk -v a="$debut" -v b="$(date +%s.%N)" 'BEGIN { printf "test time: %.1f s\n", b - a }'
