#!/usr/bin/env bash
# Renders audio through the LV2 bundle in jalv, a real-time LV2 host, on a private dummy JACK
# server, and checks the echoes: an impulse on the left, the plug-in loaded with a saved state
# (1/8 note at 120 BPM = 12000 samples, ping-pong, feedback 50 %, mix 50 %, open filters, no
# wow and flutter) must come back as the dry impulse, an echo on the left 12000 samples later,
# one on the right 24000 samples later, and one on the left again 36000 samples later.
#
# Usage: jalv-rendu.sh <path to Vastelo.lv2> [work folder]
# Needs: jalv, and what scripts/lib/jack-prive.sh needs.
set -euo pipefail

BUNDLE=$(cd "${1:?usage: jalv-rendu.sh <path to Vastelo.lv2> [work folder]}" && pwd)
TRAVAIL=${2:-$(mktemp -d)}
URI="https://korvane.fr/lv2/vastelo"
mkdir -p "$TRAVAIL"
TRAVAIL=$(cd "$TRAVAIL" && pwd)

. "$(dirname "$0")/lib/jack-prive.sh"
preparer_jalv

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

ecrire_impulsion

rendre() {
    rm -f "$1"
    demarrer_serveur || return 1
    demarrer_jalv -l "$TRAVAIL/etat" || return 1
    jouer_et_enregistrer "$CLIENT:audio_out_%d" "$CLIENT:audio_in_%d"
    nettoyer
    convertir_enregistrement "$1"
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

rendre_et_verifier
