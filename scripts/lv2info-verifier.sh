#!/usr/bin/env bash
# Checks how lilv, the LV2 hosts' library, describes the built bundle:
#   - lv2ls finds the plug-in once, under its own URI (not a file:// one);
#   - lv2info describes it under that URI, from this bundle, with stereo audio in and out;
#   - its 14 parameters are all writable patch properties;
#   - the choice parameters' scale points carry item indices (0, 1, 2 …), inside their
#     lv2:minimum … lv2:maximum, so that a host picking a labelled value selects that item.
#     lv2info lists ports, not parameter properties, so the scale points are read from the
#     Turtle files lv2info names as the plug-in's data.
#
# Usage: lv2info-verifier.sh <path to Vastelo.lv2>
set -euo pipefail

BUNDLE=$(cd "${1:?usage: lv2info-verifier.sh <path to Vastelo.lv2>}" && pwd)
URI="https://korvane.fr/lv2/vastelo"
export LV2_PATH
LV2_PATH=$(dirname "$BUNDLE")
PY=/usr/bin/python3
[ -x "$PY" ] || PY=$(command -v python3)
TRAVAIL=$(mktemp -d)
trap 'rm -rf "$TRAVAIL"' EXIT

echec() {
    echo "FAILED: $*" >&2
    exit 1
}

# The bundle's folder may hold other plug-ins (an installed package's, in /usr/lib/lv2): ours is
# listed once, and nothing under a file:// URI inside the bundle.
plugins=$(timeout 30 lv2ls)
[ "$(grep -cxF "$URI" <<<"$plugins")" = 1 ] || echec "lv2ls lists '$plugins', expected '$URI' once"
! grep -qF "file://$BUNDLE" <<<"$plugins" || echec "lv2ls lists a file:// URI inside $BUNDLE: $plugins"

timeout 30 lv2info "$URI" >"$TRAVAIL/info.txt"
[ "$(head -n 1 "$TRAVAIL/info.txt")" = "$URI" ] || echec "lv2info's first line is not the URI"
grep -Eq "^[[:space:]]+Name:[[:space:]]+Vastelo$" "$TRAVAIL/info.txt" || echec "name is not Vastelo"
grep -Eq "^[[:space:]]+Bundle:[[:space:]]+file://$BUNDLE/$" "$TRAVAIL/info.txt" || echec "not described from $BUNDLE"
for symbole in audio_in_1 audio_in_2 audio_out_1 audio_out_2; do
    grep -Eq "^[[:space:]]+Symbol:[[:space:]]+$symbole$" "$TRAVAIL/info.txt" || echec "no port $symbole"
done

timeout 30 lv2info -p "$TRAVAIL/description.ttl" "$URI" >/dev/null

"$PY" - "$TRAVAIL/info.txt" "$TRAVAIL/description.ttl" "$URI" <<'EOF'
import re, sys
from urllib.parse import unquote, urlparse

info, description, uri = open(sys.argv[1]).read(), open(sys.argv[2]).read(), sys.argv[3]
erreurs = []

ids = ["sync", "note", "rythme", "temps", "feedback", "mode", "coupeHaut", "coupeBas",
       "modulation", "drive", "ducking", "largeur", "mix", "sortie"]
ecrits = re.search(r"patch#writable>(.*?);", description, re.S)
ecrits = set(re.findall(re.escape(uri) + r":(\w+)>", ecrits.group(1))) if ecrits else set()
if ecrits != set(ids):
    erreurs.append(f"writable parameters {sorted(ecrits)}, expected {sorted(ids)}")

# The Turtle files lv2info read for the plug-in ("Data URIs:" and the lines under it).
donnees = re.search(r"Data URIs:(.*?)\n\s*[A-Z][\w ]*:", info, re.S)
fichiers = [unquote(urlparse(u).path) for u in re.findall(r"file://\S+", donnees.group(1))] if donnees else []
turtle = "".join(open(f).read() for f in fichiers)
if not turtle:
    erreurs.append("lv2info names no data files")

choix = {"sync": ["Off", "On"],
         "note": ["1/32", "1/16", "1/8", "1/4", "1/2", "1/1"],
         "rythme": ["Straight", "Dotted", "Triplet"],
         "mode": ["Mono", "Stereo", "Ping-Pong"]}
for ident in ids:
    bloc = re.search(r"^plug:" + ident + r"\n(.*?) \.\n", turtle, re.S | re.M)
    if not bloc:
        erreurs.append(f"no description of {ident}")
        continue
    bloc = bloc.group(1)
    points = [(l, float(v)) for l, v in re.findall(r'rdfs:label "([^"]*)" ;\s*rdf:value (\S+) ;', bloc)]
    if ident not in choix:
        if points:
            erreurs.append(f"{ident} has scale points {points}")
        continue
    mini = float(re.search(r"lv2:minimum (\S+)", bloc).group(1))
    maxi = float(re.search(r"lv2:maximum ([-+0-9.eE]+)", bloc).group(1))
    attendu = [(l, float(i)) for i, l in enumerate(choix[ident])]
    print(f"{ident}: range {mini:g}..{maxi:g}, scale points " + ", ".join(f"{l}={v:g}" for l, v in points))
    if (mini, maxi) != (0.0, len(attendu) - 1.0):
        erreurs.append(f"{ident}: range {mini}..{maxi}")
    if points != attendu:
        erreurs.append(f"{ident}: scale points {points}, expected {attendu}")
if erreurs:
    sys.exit("FAILED: " + "; ".join(erreurs))
print(f"{uri}: 14 writable parameters, choice scale points are item indices")
EOF

# The factory presets: lv2info lists every pset:Preset of the bundle's presets.ttl by its label.
[ -f "$BUNDLE/presets.ttl" ] || echec "no presets.ttl in the bundle"
sed -n '/^[[:space:]]*Presets:/,$p' "$TRAVAIL/info.txt" >"$TRAVAIL/presets.txt"
n=0
while IFS= read -r label; do
    grep -Fq "$label" "$TRAVAIL/presets.txt" || echec "lv2info does not list the preset '$label'"
    n=$((n + 1))
done < <(grep -o 'rdfs:label "[^"]*"' "$BUNDLE/presets.ttl" | sed 's/^rdfs:label "//; s/"$//')
[ "$n" -ge 10 ] || echec "only $n presets in presets.ttl"
# Nothing else: no entry without a label (the framework announces its one program as a preset).
listes=$(awk '/^[[:space:]]*Presets:/ { dans = 1; next } dans && /^$/ { exit } dans' "$TRAVAIL/info.txt")
[ "$(printf '%s\n' "$listes" | grep -c .)" = "$n" ] || echec "lv2info lists other presets: $listes"
[ "$(printf '%s\n' "$listes" | grep -c '^[[:space:]]*$')" = 0 ] || echec "lv2info lists a preset without a name"
echo "lv2info lists the $n factory presets"
