# shellcheck shell=bash
# Shared by the scripts that work the standalone application in a real window on a virtual display
# (scripts/autonome-*xvfb.sh, and the Windows checks under Wine): the display, the programs started
# on it and their clean-up, the application's window, and the pointer and keys in the editor's
# coordinates. Sourced, not run; the caller sets SORTIE (its output folder: the logs go there) first.
#
# Needs: Xvfb, xdotool, ImageMagick (import).

# What runs on the display, Xvfb first; fermer_ecran stops them in the reverse order.
PROCESSUS_ECRAN=()

# A first run of the application: an empty home folder in the output folder, where its settings,
# presets and remembered zoom land (exported as HOME).
maison_neuve() {
    export HOME="$SORTIE/home"
    unset XDG_CONFIG_HOME
    rm -rf "$HOME"
    mkdir -p "$HOME"
}
# No audio device: a JACK server name nobody runs (the application then opens none).
sans_son() { export JACK_DEFAULT_SERVER="vastelo-absent-$$"; }

# A virtual display of its own, 24 bits, no window manager (a window is placed and sized by its
# program alone). Xvfb picks the number itself (-displayfd): the first one whose socket it can
# create, which no other server, even one starting at the same moment (scripts run in parallel by
# ctest -j), can then take. Sets and exports DISPLAY once the server accepts clients.
demarrer_ecran() { # WIDTHxHEIGHT
    local numero="$SORTIE/xvfb.numero" n=
    rm -f "$numero"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$numero" >"$SORTIE/xvfb.log" 2>&1 &
    PROCESSUS_ECRAN+=($!)
    # The number comes as a whole line once the server is ready (read fails on a partial line).
    for _ in $(seq 100); do
        if read -r n 2>/dev/null <"$numero" && [[ $n =~ ^[0-9]+$ ]]; then
            export DISPLAY=":$n"
            return 0
        fi
        kill -0 "${PROCESSUS_ECRAN[-1]}" 2>/dev/null || break
        sleep 0.1
    done
    echo "no virtual display (Xvfb):"
    cat "$SORTIE/xvfb.log"
    return 1
}

# Starts a program on the display (the application, by default), its output added to a log of the
# output folder; sets APPLI_PID. fermer_ecran stops it.
lancer() { # log-file [command...]
    local journal=$1
    shift
    (($#)) || set -- "$APPLI"
    "$@" >>"$journal" 2>&1 &
    APPLI_PID=$!
    PROCESSUS_ECRAN+=("$APPLI_PID")
}

# Stops what runs on the display, the programs first and Xvfb last: each is asked (TERM; the
# application saves its settings then) and given 5 s before it is killed.
fermer_ecran() {
    local i p
    for ((i = ${#PROCESSUS_ECRAN[@]} - 1; i >= 0; i--)); do
        p=${PROCESSUS_ECRAN[i]}
        if kill "$p" 2>/dev/null; then
            for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
            kill -9 "$p" 2>/dev/null || true
        fi
        wait "$p" 2>/dev/null || true
    done
    PROCESSUS_ECRAN=()
}

# The first window whose title matches, waited for up to `essais` half seconds; prints its id.
chercher_fenetre() { # title-regex tries
    local f
    for _ in $(seq "$2"); do
        sleep 0.5
        f=$(xdotool search --name "$1" 2>/dev/null | head -n 1 || true)
        if [ -n "$f" ]; then
            echo "$f"
            return 0
        fi
    done
    return 1
}

# The application's window ("Vastelo"), once painted: sets FENETRE, its geometry X, Y, WIDTH and
# HEIGHT, and EX, EY, the editor's top left corner inside it (under the title bar and the
# input-muted notice).
fenetre_appli() { # [tries, default 40]
    FENETRE=$(chercher_fenetre '^Vastelo$' "${1:-40}") ||
        { echo "no window"; tail -n 20 "$SORTIE/appli.log" 2>/dev/null; return 1; }
    sleep 2 # its first paint
    eval "$(xdotool getwindowgeometry --shell "$FENETRE")"
    EX=$((X + 1))
    EY=$((Y + 57))
}

# The pointer and keys, in editor coordinates (1160 × 680 at 100 %).
aller() { xdotool mousemove $((EX + $1)) $((EY + $2)); }
cliquer() { aller "$1" "$2"; sleep 0.2; xdotool click 1; }
ctrlClic() { aller "$1" "$2"; sleep 0.2; xdotool keydown ctrl click 1 keyup ctrl; sleep 0.5; }
taper() { xdotool type --delay 60 "$1"; }
touche() { xdotool key "$@"; sleep 0.5; }
# The whole screen, as <output folder>/<name>.png.
capture() { import -window root "$SORTIE/$1.png"; }
