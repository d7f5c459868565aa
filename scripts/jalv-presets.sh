#!/usr/bin/env bash
# The LV2 bundle's factory presets in jalv, a real-time LV2 host, on a private dummy JACK server:
# jalv's "presets" command must list every pset:Preset of the bundle's presets.ttl, and after
# "preset <URI>" of the short slapback (one repeat 110 ms late = 5280 samples at 48 kHz, centred,
# no feedback) an impulse on the left must come back as the dry impulse, then one echo on both
# sides 5280 samples later, and nothing after it.
#
# Usage: jalv-presets.sh <path to Vastelo.lv2> [work folder]
# Needs: jalv, and what scripts/lib/jack-prive.sh needs.
set -euo pipefail

BUNDLE=$(cd "${1:?usage: jalv-presets.sh <path to Vastelo.lv2> [work folder]}" && pwd)
TRAVAIL=${2:-$(mktemp -d)}
URI="https://korvane.fr/lv2/vastelo"
mkdir -p "$TRAVAIL"
TRAVAIL=$(cd "$TRAVAIL" && pwd)

. "$(dirname "$0")/lib/jack-prive.sh"
preparer_jalv

ecrire_impulsion

rendre() {
    rm -f "$1"
    demarrer_serveur || return 1
    # shellcheck disable=SC2119 # no jalv options: the plug-in starts at its defaults
    demarrer_jalv || return 1
    # The list of presets, then the slapback; jalv applies a preset between two cycles.
    echo "presets" >&3
    echo "preset $URI:preset-slapback-court" >&3
    sleep 1
    jouer_et_enregistrer "$CLIENT:audio_out_%d" "$CLIENT:audio_in_%d"
    nettoyer
    convertir_enregistrement "$1"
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

rendre_et_verifier
