#!/usr/bin/env bash
# Renders audio through the LV2 bundle in jalv, a real-time LV2 host, on a private dummy JACK
# server, and checks the echoes: an impulse on the left, the plug-in loaded with a saved state
# (1/8 note at 120 BPM = 12000 samples, ping-pong, feedback 50 %, mix 50 %, open filters, no
# wow and flutter) must come back as the dry impulse, an echo on the left 12000 samples later,
# one on the right 24000 samples later, and one on the left again 36000 samples later.
#
# Usage: jalv-rendu.sh <path to Vastelo.lv2> [work folder]
# Needs: jackd (jackd2), jalv, jack-play and jack-record (jack-tools), sox, python3.
set -euo pipefail

BUNDLE=$(cd "${1:?usage: jalv-rendu.sh <path to Vastelo.lv2> [work folder]}" && pwd)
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

# --- The plug-in's state: its saved block ("VC2!", little-endian XML length, XML, a zero byte)
# in the framework's base-64 form ("<size>.<chars>", 6 bits per char, least significant first),
# stored under <URI>:StateString, which is how the plug-in reads an LV2 state.
mkdir -p "$TRAVAIL/etat"
"$PY" - "$TRAVAIL/etat/state.ttl" "$URI" <<'EOF'
import struct, sys
chemin, uri = sys.argv[1], sys.argv[2]
valeurs = [("sync", 1), ("note", 2), ("rythme", 0), ("temps", 300), ("feedback", 50), ("mode", 2),
           ("coupeHaut", 20000), ("coupeBas", 20), ("modulation", 0), ("drive", 0), ("ducking", 0),
           ("largeur", 100), ("mix", 50), ("sortie", 0)]
xml = '<?xml version="1.0" encoding="UTF-8"?> <VASTELO>' + "".join(
    f'<PARAM id="{i}" value="{v}"/>' for i, v in valeurs) + "</VASTELO>"
texte = xml.encode("utf-8")
bloc = b"VC2!" + struct.pack("<I", len(texte)) + texte + b"\0"
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
n = int.from_bytes(bloc, "little")
nb = (len(bloc) * 8 + 5) // 6
code = f"{len(bloc)}." + "".join(table[(n >> (6 * i)) & 63] for i in range(nb))
with open(chemin, "w") as f:
    f.write("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
            "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
            "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n"
            f"<>\n\ta pset:Preset ;\n\tlv2:appliesTo <{uri}> ;\n"
            f"\tstate:state [\n\t\t<{uri}:StateString> \"{code}\"\n\t] .\n")
EOF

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
    jalv -x -n "$CLIENT" -l "$TRAVAIL/etat" "$URI" <"$TRAVAIL/commandes" >"$TRAVAIL/jalv.log" 2>&1 &
    PIDS+=($!)
    local i
    for i in $(seq 100); do
        jack_lsp 2>/dev/null | grep -q "^$CLIENT:audio_out_2$" && break
        sleep 0.1
    done
    jack_lsp 2>/dev/null | grep -q "^$CLIENT:audio_out_2$" || { echo "jalv did not start:"; cat "$TRAVAIL/jalv.log"; return 1; }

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

# --- The check: dry impulse on the left, then L, R, L echoes at 1, 2 and 3 times 12000 samples.
verifier() {
    "$PY" - "$1" <<'EOF'
import sys
import numpy as np
x = np.fromfile(sys.argv[1], dtype="<f4").reshape(-1, 2)  # stereo, 48 kHz
g, d = np.abs(x[:, 0]), np.abs(x[:, 1])
if g.max() < 0.25:
    sys.exit(f"no dry impulse in the recording (largest left sample {g.max():.4f})")
sec = int(np.argmax(g > 0.25))
print(f"dry impulse at frame {sec}, level {x[sec, 0]:.4f}")
T, erreurs = 12000, []
def niveau(c, k):
    a, b = sec + k * T - 40, sec + k * T + 40
    seg = (g if c == 0 else d)[a:b]
    return (float(seg.max()), a + int(seg.argmax()) - sec) if len(seg) else (0.0, -1)
for k, cote in ((1, 0), (2, 1), (3, 0)):
    present, ou = niveau(cote, k)
    absent, _ = niveau(1 - cote, k)
    nom = "LR"[cote]
    print(f"echo {k}: {nom} {present:.4f} at +{ou} samples, other side {absent:.5f}")
    if present < 0.01:
        erreurs.append(f"echo {k} missing on {nom}")
    elif abs(ou - k * T) > 2:
        erreurs.append(f"echo {k} at +{ou}, expected +{k * T}")
    if absent > 0.002:
        erreurs.append(f"echo {k} leaks to the other side ({absent:.5f})")
if d[max(0, sec - 5):sec + 5].max() > 0.002:
    erreurs.append("dry impulse heard on the right")
if erreurs:
    sys.exit("; ".join(erreurs))
print("echoes where they belong")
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
