# shellcheck shell=bash
# Shared by the scripts that run something as a client of a private dummy JACK server (jalv with
# the LV2 bundle, the standalone application): the server, the clean-up, an impulse played in and
# the answer recorded. Sourced, not run; the caller sets TRAVAIL (its work folder) first and may
# add its own processes to PIDS.
#
# Needs: jackd (jackd2), jack_wait and jack_lsp, jack-play and jack-record (jack-tools), sox,
# python3 with numpy.

# The system's Python has numpy (python3-numpy); a user-level python3 earlier on PATH may not.
PY=/usr/bin/python3
[ -x "$PY" ] || PY=$(command -v python3)

verifier_outils() { # tool...
    local outil
    for outil in jackd jack_wait jack_lsp jack-play jack-record sox timeout "$PY" "$@"; do
        command -v "$outil" >/dev/null || { echo "missing tool: $outil" >&2; exit 1; }
    done
}

# A server name of our own, so that parallel runs never meet and a user's server is never touched.
nommer_serveur() { # prefix
    export JACK_DEFAULT_SERVER="$1-$$-$RANDOM"
}

# Registrations left by servers that were killed on an earlier run (none runs now): JACK refuses
# new servers once a few stale ones are registered.
effacer_inscriptions_perimees() {
    if ! pgrep -x jackd >/dev/null && ! pgrep -x jackdmp >/dev/null; then
        rm -rf /dev/shm/jack-shm-registry /dev/shm/jack-[0-9]* /dev/shm/jack_sem.* /dev/shm/jack_db-* \
            /dev/shm/jack_vastelo-* 2>/dev/null || true
    fi
}

PIDS=()
arreter() { # pid: TERM, up to 5 s to leave, then KILL
    kill "$1" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
nettoyer() {
    # Clients first, the server last (the reverse of their start), each given time to leave
    # cleanly: a JACK server killed outright leaves its registration behind, and only a handful of
    # servers may be registered. Descriptor 3 is the command pipe of a jalv, if one was opened.
    local i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do arreter "${PIDS[i]}"; done
    PIDS=()
    exec 3>&-
}

# Input: 0.5 on the left at one sample, silence on the right; padded with 1 s of silence before
# and 3 s after (jack-play drops the last few thousand frames of a file). Writes $TRAVAIL/entree.wav.
ecrire_impulsion() {
    "$PY" - "$TRAVAIL/impulsion.wav" <<'EOF'
import struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(48000)
    w.writeframes(struct.pack("<hh", 16384, 0) + struct.pack("<hh", 0, 0) * 99)
EOF
    sox -V1 "$TRAVAIL/impulsion.wav" -e floating-point -b 32 "$TRAVAIL/entree.wav" pad 1 3
}

demarrer_serveur() {
    # Synchronous mode: a late cycle makes the server wait instead of dropping a client's output.
    jackd --no-realtime -S -t 10000 -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 \
        >"$TRAVAIL/jackd.log" 2>&1 &
    PIDS+=($!)
    timeout 15 jack_wait -w -t 10 >/dev/null 2>&1 || { echo "no JACK server:"; cat "$TRAVAIL/jackd.log"; return 1; }
}

# Records the two ports "<sorties with %d>" for 6 s while $TRAVAIL/entree.wav plays into
# "<entrées with %d>", into $TRAVAIL/brut.wav; returns once both are done.
jouer_et_enregistrer() { # output port pattern, input port pattern
    rm -f "$TRAVAIL/brut.wav"
    jack-record -b 1048576 -n 2 -p "$1" -t 6 "$TRAVAIL/brut.wav" >"$TRAVAIL/record.log" 2>&1 &
    local enregistreur=$!
    PIDS+=("$enregistreur")
    sleep 0.5
    JACK_PLAY_CONNECT_TO="$2" timeout 20 jack-play -c 3 "$TRAVAIL/entree.wav" >"$TRAVAIL/play.log" 2>&1 &
    local lecteur=$!
    PIDS+=("$lecteur")
    sleep 0.5
    jack_lsp -c >"$TRAVAIL/connexions.txt" 2>&1 || true
    wait "$lecteur" || true
    timeout 20 tail --pid="$enregistreur" -f /dev/null || true
}

# jack-record writes a float WAV (a format Python's wave module does not read): raw little-endian
# float samples, interleaved, for numpy.
convertir_enregistrement() { # output file
    [ -s "$TRAVAIL/brut.wav" ] || { echo "nothing recorded"; cat "$TRAVAIL/record.log"; return 1; }
    sox -V1 "$TRAVAIL/brut.wav" -t raw -e floating-point -b 32 -L "$1"
}

# Starts jalv as the JACK client $CLIENT on the plug-in $URI (more jalv options before), its commands
# read from a pipe kept open on descriptor 3 (jalv quits at the end of its standard input); returns
# once its second output port exists.
demarrer_jalv() { # jalv options...
    rm -f "$TRAVAIL/commandes"
    mkfifo "$TRAVAIL/commandes"
    exec 3<>"$TRAVAIL/commandes"
    jalv -x -n "$CLIENT" "$@" "$URI" <"$TRAVAIL/commandes" >"$TRAVAIL/jalv.log" 2>&1 &
    PIDS+=($!)
    local i
    for i in $(seq 100); do
        jack_lsp 2>/dev/null | grep -q "^$CLIENT:audio_out_2$" && break
        sleep 0.1
    done
    jack_lsp 2>/dev/null | grep -q "^$CLIENT:audio_out_2$" || { echo "jalv did not start:"; cat "$TRAVAIL/jalv.log"; return 1; }
}

# For the jalv scripts: the LV2 bundle $BUNDLE found by jalv, a private server, clean-up on exit.
preparer_jalv() {
    verifier_outils jalv
    nommer_serveur vastelo
    export LV2_PATH
    LV2_PATH=$(dirname "$BUNDLE")
    CLIENT="vastelo_$$"
    effacer_inscriptions_perimees
    trap nettoyer EXIT
    trap 'exit 130' INT TERM
}

# Calls the script's `rendre` then `verifier` on $TRAVAIL/sortie.f32. A shared, loaded machine can
# still upset a real-time render (a late cycle over the impulse or an echo): one more try before
# giving up, the first try's logs kept in $TRAVAIL/essai-1.
rendre_et_verifier() {
    local essai
    for essai in 1 2; do
        if rendre "$TRAVAIL/sortie.f32" && verifier "$TRAVAIL/sortie.f32"; then
            return 0
        fi
        echo "render $essai failed; logs in $TRAVAIL/essai-$essai" >&2
        rm -rf "$TRAVAIL/essai-$essai"
        mkdir -p "$TRAVAIL/essai-$essai"
        cp "$TRAVAIL"/*.log "$TRAVAIL"/*.txt "$TRAVAIL/essai-$essai/" 2>/dev/null || true
    done
    return 1
}
