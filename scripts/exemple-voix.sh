#!/usr/bin/env bash
# Writes the example voice, a short French phrase spoken by espeak-ng, as a 48 kHz mono WAV:
# exemple-voix.sh SORTIE.wav
set -euo pipefail
sortie=${1:?usage: exemple-voix.sh SORTIE.wav}
tmp=$(mktemp --suffix=.wav)
trap 'rm -f "$tmp"' EXIT
espeak-ng -v fr -s 165 -p 45 -w "$tmp" \
    "Écoute bien : chaque mot revient, un peu plus loin, un peu plus sombre. Puis la voix se tait, et les échos répondent."
# A little silence at both ends, so the last echoes have room, then 48 kHz like a session.
sox "$tmp" -r 48000 -b 24 "$sortie" pad 0.2 0.5 norm -3
