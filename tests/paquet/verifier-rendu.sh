#!/usr/bin/env bash
# vastelo-rendu and what the package says of it:
#   - `--version` prints the product's version (the VERSION file) and succeeds;
#   - `--help` lists --version and names that version;
#   - its manual page documents every option `--help` lists, and no option `--help` does not
#     (the page is written by hand, so it must follow the program), and groff reads it without a
#     warning.
#
# Usage: verifier-rendu.sh <vastelo-rendu> <VERSION file> <vastelo-rendu.1.in>
set -euo pipefail
RENDU=${1:?usage: verifier-rendu.sh <vastelo-rendu> <VERSION file> <vastelo-rendu.1.in>}
VERSION=$(head -n 1 "${2:?}")
PAGE=${3:?}
erreurs=()

version=$("$RENDU" --version) || erreurs+=("--version fails (code $?): $version")
[ "$version" = "vastelo-rendu (Vastelo) $VERSION" ] ||
    erreurs+=("--version prints '$version', expected 'vastelo-rendu (Vastelo) $VERSION'")

aide=$("$RENDU" --help)
grep -q -- "--version" <<<"$aide" || erreurs+=("--help does not list --version")
grep -qF "Vastelo $VERSION" <<<"$aide" || erreurs+=("--help does not name the version $VERSION")

# Options as --help lists them (an indented "--name" or "-x" at the start of a line, and the
# alternatives after a comma), and as the page writes them (groff's \- for each hyphen, options
# set in bold or in a tagged paragraph).
# (None found is said below: `|| true` keeps pipefail from ending the script first.)
options_aide=$(grep -oE '^ +-[-a-z]+(, -[-a-z]+)*' <<<"$aide" | tr ',' '\n' | tr -d ' ' | sort -u || true)
options_page=$(grep -v '^\.\\"' "$PAGE" | grep -oE '(\\-)+[a-z][-a-z\\]*' | sed 's/\\-/-/g; s/\\$//' |
    grep -E '^-(-[a-z]|[a-z]$)' | sort -u || true)
[ -n "$options_page" ] || erreurs+=("no option found in the manual page")
[ -n "$options_aide" ] || erreurs+=("no option found in --help")
while read -r o; do
    [ -z "$o" ] || grep -qxF -- "$o" <<<"$options_page" || erreurs+=("the manual page does not document $o")
done <<<"$options_aide"
while read -r o; do
    [ -z "$o" ] || grep -qxF -- "$o" <<<"$options_aide" || erreurs+=("the manual page documents $o, which --help does not list")
done <<<"$options_page"

avertissements=$(sed "s/@VERSION@/$VERSION/; s/@DATE@/1 janvier 2000/" "$PAGE" |
    LC_ALL=C.UTF-8 groff -man -Tutf8 -K utf8 -ww -z 2>&1) || true
[ -z "$avertissements" ] || erreurs+=("groff: $avertissements")

if ((${#erreurs[@]})); then
    printf 'FAILED: %s\n' "${erreurs[@]}" >&2
    exit 1
fi
echo "vastelo-rendu $VERSION; the manual page documents its $(wc -l <<<"$options_aide") options"
