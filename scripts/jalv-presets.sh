#!/usr/bin/env bash
# The LV2 bundle's factory presets in jalv, a real-time LV2 host, on a private dummy JACK server:
# jalv's "presets" command must list every pset:Preset of the bundle's presets.ttl, and after
# "preset <URI>" of the short slapback (one repeat 110 ms late = 5280 samples at 48 kHz, centred,
# no feedback) an impulse on the left must come back as the dry impulse, then one echo on both
# sides 5280 samples later, and nothing after it.
#
# Usage: jalv-presets.sh <path to Vastelo.lv2> [work folder]
# Needs: jackd (jackd2), jalv, jack-play and jack-record (jack-tools), sox, python3.
set -euo pipefail

BUNDLE=$(cd "${1:?usage: jalv-presets.sh <path to Vastelo.lv2> [work folder]}" && pwd)
TRAVAIL=${2:-$(mktemp -d)}
URI="https://korvane.fr/lv2/vastelo"
mkdir -p "$TRAVAIL"
TRAVAIL=$(cd "$TRAVAIL" && pwd)

# The system's Python has numpy (python3-numpy); a user-level python3 earlier on PATH may not.
PY=/usr/bin/python3
[ -x "$PY" ] || PY=$(command -v python3)

for outil in jackd jack_wait jack_lsp jalv jack-play jack-record sox timeout "$PY"; do
    command -v "$outil" >/dev/null || { echo "missing tool: $outil" >&2; exit 1; }
done

# A server name of our own, so that parallel runs never meet.
export JACK_DEFAULT_SERVER="vastelo-$$-$RANDOM"
export LV2_PATH
LV2_PATH=$(dirname "$BUNDLE")
CLIENT="vastelo_$$"

# Registrations left by servers that were killed on an earlier run (none runs now): JACK refuses
# new servers once a few stale ones are registered.
if ! pgrep -x jackd >/dev/null && ! pgrep -x jackdmp >/dev/null; then
    rm -rf /dev/shm/jack-shm-registry /dev/shm/jack-[0-9]* /dev/shm/jack_sem.* /dev/shm/jack_db-* \
        /dev/shm/jack_vastelo-* 2>/dev/null || true
fi

PIDS=()
nettoyer() {
    local pid
    # Clients first, the server last, each given time to leave cleanly: a JACK server killed
    # outright leaves its registration behind, and only a handful of servers may be registered.
    local i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        pid=${PIDS[i]}
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    PIDS=()
    exec 3>&-
}
trap nettoyer EXIT
trap 'exit 130' INT TERM

# --- Input: 0.5 on the left at one sample, silence on the right; padded with 1 s of silence
# before and 3 s after (jack-play drops the last few thousand frames of a file).
"$PY" - "$TRAVAIL/impulsion.wav" <<'EOF'
import struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(48000)
    w.writeframes(struct.pack("<hh", 16384, 0) + struct.pack("<hh", 0, 0) * 99)
EOF
sox -V1 "$TRAVAIL/impulsion.wav" -e floating-point -b 32 "$TRAVAIL/entree.wav" pad 1 3

rendre() {
    local sortie=$1
    rm -f "$sortie" "$TRAVAIL/brut.wav"

    # Synchronous mode: a late cycle makes the server wait instead of dropping a client's output.
    jackd --no-realtime -S -t 10000 -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 \
        >"$TRAVAIL/jackd.log" 2>&1 &
    PIDS+=($!)
    timeout 15 jack_wait -w -t 10 >/dev/null 2>&1 || { echo "no JACK server:"; cat "$TRAVAIL/jackd.log"; return 1; }

    # jalv reads commands on its standard input and quits at its end: give it a pipe kept open.
    rm -f "$TRAVAIL/commandes"
    mkfifo "$TRAVAIL/commandes"
    exec 3<>"$TRAVAIL/commandes"
    jalv -x -n "$CLIENT" "$URI" <"$TRAVAIL/commandes" >"$TRAVAIL/jalv.log" 2>&1 &
    PIDS+=($!)
    local i
    for i in $(seq 100); do
        jack_lsp 2>/dev/null | grep -q "^$CLIENT:audio_out_2$" && break
        sleep 0.1
    done
    jack_lsp 2>/dev/null | grep -q "^$CLIENT:audio_out_2$" || { echo "jalv did not start:"; cat "$TRAVAIL/jalv.log"; return 1; }

    # The list of presets, then the slapback; jalv applies a preset between two cycles.
    echo "presets" >&3
    echo "preset $URI:preset-slapback-court" >&3
    sleep 1

    jack-record -b 1048576 -n 2 -p "$CLIENT:audio_out_%d" -t 6 "$TRAVAIL/brut.wav" >"$TRAVAIL/record.log" 2>&1 &
    local enregistreur=$!
    PIDS+=("$enregistreur")
    sleep 0.5
    JACK_PLAY_CONNECT_TO="$CLIENT:audio_in_%d" timeout 20 jack-play -c 3 "$TRAVAIL/entree.wav" \
        >"$TRAVAIL/play.log" 2>&1 &
    local lecteur=$!
    PIDS+=("$lecteur")
    sleep 0.5
    jack_lsp -c >"$TRAVAIL/connexions.txt" 2>&1 || true
    wait "$lecteur" || true
    timeout 20 tail --pid="$enregistreur" -f /dev/null || true
    nettoyer
    [ -s "$TRAVAIL/brut.wav" ] || { echo "nothing recorded"; cat "$TRAVAIL/record.log"; return 1; }
    # jack-record writes a float WAV (a format Python's wave module does not read): raw
    # little-endian float samples, interleaved, for numpy.
    sox -V1 "$TRAVAIL/brut.wav" -t raw -e floating-point -b 32 -L "$sortie"
}

# --- The checks: every preset listed; the dry impulse on the left, one echo on both sides 5280
# samples later, nothing after it.
verifier() {
    local uri manquants=0
    [ "$(grep -c "^<$URI:preset-" "$BUNDLE/presets.ttl")" -ge 10 ] || { echo "fewer than 10 presets in presets.ttl"; return 1; }
    for uri in $(grep -o "^<$URI:preset-[a-z0-9-]*>" "$BUNDLE/presets.ttl" | tr -d '<>'); do
        grep -qF "$uri" "$TRAVAIL/jalv.log" || { echo "jalv does not list $uri"; manquants=1; }
    done
    [ "$manquants" = 0 ] || return 1
    "$PY" - "$1" <<'EOF'
import sys
import numpy as np
x = np.fromfile(sys.argv[1], dtype="<f4").reshape(-1, 2)  # stereo, 48 kHz
g, d = np.abs(x[:, 0]), np.abs(x[:, 1])
if g.max() < 0.25:
    sys.exit(f"no dry impulse in the recording (largest left sample {g.max():.4f})")
sec = int(np.argmax(g > 0.25))
T, erreurs = 5280, []
for nom, c in (("L", g), ("R", d)):
    seg = c[sec + T - 40:sec + T + 40]
    ou = T - 40 + int(seg.argmax())
    print(f"echo on {nom}: {seg.max():.4f} at +{ou} samples")
    if seg.max() < 0.02:
        erreurs.append(f"no echo on {nom} near +{T}")
    elif abs(ou - T) > 12:  # the preset's light wow and flutter and its filters move the peak a little
        erreurs.append(f"echo on {nom} at +{ou}, expected +{T}")
apres = max(g[sec + T + 480:sec + 4 * T].max(), d[sec + T + 480:sec + 4 * T].max())
print(f"largest sample after the repeat: {apres:.6f}")
if apres > 0.001:
    erreurs.append(f"something after the single repeat ({apres:.5f})")
if erreurs:
    sys.exit("; ".join(erreurs))
print("slapback preset: one repeat at 110 ms on both sides")
EOF
}

# A shared, loaded machine can still upset a real-time render (a late cycle over the impulse or
# an echo): one more try before giving up.
for essai in 1 2; do
    if rendre "$TRAVAIL/sortie.f32" && verifier "$TRAVAIL/sortie.f32"; then
        exit 0
    fi
    echo "render $essai failed; logs in $TRAVAIL" >&2
done
exit 1
