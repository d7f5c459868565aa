#!/usr/bin/env bash
# The Debian package, made from a Release build (scripts/paquet-deb.sh) and checked as users get it:
#   1. lintian: no error and no warning (the info-level notes are printed);
#   2. its AppStream metainfo and desktop entry validated, as installed (appstreamcli validate-tree
#      --no-net --pedantic, desktop-file-validate);
#   3. installed for real (apt-get install --no-install-recommends ./vastelo_<version>_amd64.deb):
#      its dependencies are all among what scripts/setup.sh installs, so apt adds no other package
#      and downloads nothing (a simulation first says so, or the script stops and names what apt
#      would add); then:
#      - with LV2_PATH=/usr/lib/lv2 only, lv2ls lists the plug-in and lv2info as many presets as
#        the build's vastelo-rendu --liste-presets (scripts/lv2info-verifier.sh on the installed
#        bundle);
#      - the host tests (tests/hosts, the framework's own hosting) on the installed VST3 and LV2
#        bundles and .vstpreset files, with an empty private HOME;
#      - /usr/bin/vastelo-rendu --version prints the package's version; the installed application
#        opens under Xvfb and its « À propos » box opens (scripts/autonome-apropos-xvfb.sh);
#      - the Ardour test (tests/ardour) on the installed bundles, where Ardour finds them;
#      - a per-user install made before the package (scripts/installer.sh) is the unsound pair the
#        installer must undo: run again, it removes its copies (a preset a host saved stays) and lilv
#        then sees the package's bundle alone;
#   4. purged: none of the files `dpkg -L` listed is left, and dpkg's list of packages (names,
#      versions, states) is the one before the installation.
# The package is purged at the end whatever happens (failure, Ctrl-C), so the machine is left as it
# was found; the script refuses to start if vastelo is already installed.
#
# Usage: test-paquet.sh [build folder]   (default: build, a Release build with the tests built:
#        tests_hotes; root, as the test command runs)
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"
dossier=$(cd "${1:-build}" && pwd)
version=$(head -n 1 VERSION)
URI="https://korvane.fr/lv2/vastelo"
debut=$(date +%s)
travail="$dossier/test-paquet"
rm -rf "$travail"
mkdir -p "$travail"

durees=()
etape_debut=$debut
etape() {
    local maintenant
    maintenant=$(date +%s)
    [ -z "${nom_etape:-}" ] || durees+=("$nom_etape : $((maintenant - etape_debut)) s")
    nom_etape=$1
    etape_debut=$maintenant
    echo "== $1"
}
echec() {
    echo "ÉCHEC : $*" >&2
    exit 1
}

[ "$(id -u)" = 0 ] || echec "à lancer en root : le paquet est installé pour de vrai puis purgé"
statut=$(dpkg-query -W -f='${db:Status-Status}' vastelo 2>/dev/null || true)
[ -z "$statut" ] || [ "$statut" = not-installed ] ||
    echec "le paquet vastelo est déjà sur cette machine ($statut) : ce test l'installerait puis le purgerait"
[ -x "$dossier/tests/hosts/tests_hotes" ] || echec "$dossier/tests/hosts/tests_hotes manque (construire les tests)"

etape "paquet"
bash scripts/paquet-deb.sh "$dossier" "$travail"
deb="$travail/vastelo_${version}_amd64.deb"
[ -f "$deb" ] || echec "pas de $deb"

etape "lintian"
# Errors and warnings fail; the info-level notes are printed (README, "The Debian package").
code=0
timeout 600 lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" >"$travail/lintian.txt" 2>&1 || code=$?
grep -v '^running with root privileges is not recommended!$' "$travail/lintian.txt" || true
((code == 0)) && ! grep -qE '^[EW]: ' "$travail/lintian.txt" || echec "lintian : erreurs ou avertissements (code $code)"

etape "AppStream, entrée de menu"
dpkg-deb -x "$deb" "$travail/arbre"
timeout 120 appstreamcli validate-tree --no-net --pedantic "$travail/arbre"
desktop-file-validate "$travail/arbre/usr/share/applications/fr.korvane.vastelo.desktop"
grep -qF "<release version=\"$version\"" "$travail/arbre/usr/share/metainfo/fr.korvane.vastelo.metainfo.xml" ||
    echec "la metainfo ne donne pas la version $version"

# A user who installed Vastelo with the main command before the package, and saved a preset of
# their own from a host.
utilisateur="$travail/utilisateur"
mkdir -p "$utilisateur"
HOME=$utilisateur XDG_DATA_HOME='' bash scripts/installer.sh "$dossier" Release >"$travail/installer-avant.log"
printf 'VST3 user preset\n' >"$utilisateur/.vst3/presets/Korvane/Vastelo/Mon réglage.vstpreset"

etape "installation"
# dpkg's list of packages, to compare after the purge.
paquets() { dpkg-query -W -f='${binary:Package} ${Version} ${db:Status-Abbrev}\n' | LC_ALL=C sort; }
paquets >"$travail/paquets-avant.txt"
ecarts_paquets() { # prints what differs from the list before the installation
    paquets >"$travail/paquets-apres.txt"
    # What was there before and is gone or changed, and vastelo itself. A package that only appears
    # is not the installation's (the simulation below shows it adds none): another apt run on a
    # shared machine.
    diff "$travail/paquets-avant.txt" "$travail/paquets-apres.txt" | grep -E '^< |^> vastelo[: ]' || true
}
purger() {
    local s
    s=$(dpkg-query -W -f='${db:Status-Status}' vastelo 2>/dev/null || true)
    if [ -n "$s" ] && [ "$s" != not-installed ]; then
        DEBIAN_FRONTEND=noninteractive timeout 300 apt-get purge -y -q vastelo >"$travail/purge.log" 2>&1 ||
            { cat "$travail/purge.log" >&2; echo "la purge de vastelo a échoué" >&2; }
    fi
    s=$(ecarts_paquets)
    [ -z "$s" ] || printf "les paquets ne sont plus ceux d'avant l'installation :\n%s\n" "$s" >&2
}
# Only what scripts/setup.sh installs is needed (Recommends are left out, as setup.sh leaves them):
# asked first without doing it, apt must add nothing but vastelo, so nothing is downloaded either.
apt-get install -s -q --no-install-recommends "$deb" >"$travail/simulation.log" 2>&1 ||
    { cat "$travail/simulation.log" >&2; echec "apt-get install -s $deb"; }
ajouts=$(awk '/^Inst / && $2 != "vastelo" { print $2 }' "$travail/simulation.log")
[ -z "$ajouts" ] || echec "apt installerait aussi : ${ajouts//$'\n'/ } (scripts/setup.sh doit les installer)"
trap purger EXIT
trap 'exit 130' INT TERM HUP
DEBIAN_FRONTEND=noninteractive timeout 600 apt-get install -y -q --no-install-recommends "$deb" \
    >"$travail/installation.log" 2>&1 || { cat "$travail/installation.log" >&2; echec "apt-get install $deb"; }
dpkg -L vastelo >"$travail/fichiers.txt"
[ "$(dpkg-query -W -f='${Version}' vastelo)" = "$version" ] || echec "le paquet installé n'a pas la version $version"
[ "$(command -v vastelo-rendu)" = /usr/bin/vastelo-rendu ] || echec "vastelo-rendu n'est pas /usr/bin/vastelo-rendu"
vu=$(vastelo-rendu --version)
[ "$vu" = "vastelo-rendu (Vastelo) $version" ] || echec "vastelo-rendu --version dit « $vu »"
echo "$vu"
[ "$(man -w vastelo-rendu)" = /usr/share/man/man1/vastelo-rendu.1.gz ] || echec "man -w vastelo-rendu : $(man -w vastelo-rendu)"
exec_entree=$(sed -n 's/^Exec=//p' /usr/share/applications/fr.korvane.vastelo.desktop)
[ "$(command -v "$exec_entree")" = /usr/bin/vastelo ] || echec "l'entrée de menu lance « $exec_entree »"

etape "LV2 installé (lilv)"
LV2_PATH=/usr/lib/lv2 timeout 120 scripts/lv2info-verifier.sh /usr/lib/lv2/Vastelo.lv2
LV2_PATH=/usr/lib/lv2 timeout 30 lv2info "$URI" >"$travail/lv2info.txt"
# As many as the factory presets the build defines (one line each in vastelo-rendu's list).
usine=$("$dossier/tools/rendu/vastelo-rendu" --liste-presets | grep -c . || true)
[ "$usine" -gt 0 ] || echec "vastelo-rendu --liste-presets ne liste aucun réglage d'usine"
presets=$(awk '/^[[:space:]]*Presets:/ { dans = 1; next } dans && /^$/ { exit } dans' "$travail/lv2info.txt" |
    grep -c . || true)
[ "$presets" = "$usine" ] || echec "lv2info liste $presets réglages d'usine, pas $usine"
echo "lv2info liste les $presets réglages d'usine"

etape "hôtes VST3 et LV2 sur les bundles installés"
vide="$travail/home-vide"
mkdir -p "$vide"
[ -z "$(find "$vide" -iname '*vastelo*')" ] || echec "le HOME privé contient déjà Vastelo"
HOME=$vide XDG_CONFIG_HOME='' XDG_DATA_HOME='' KORVANE_PORT_ESSAI=65000 \
    VASTELO_VST3_BUNDLE=/usr/lib/vst3/Vastelo.vst3 VASTELO_LV2_BUNDLE=/usr/lib/lv2/Vastelo.lv2 \
    VASTELO_VST3_PRESETS=/usr/share/vst3/presets/Korvane/Vastelo \
    timeout 600 "$dossier/tests/hosts/tests_hotes" >"$travail/tests_hotes.log" 2>&1 ||
    { tail -n 60 "$travail/tests_hotes.log" >&2; echec "tests_hotes sur les bundles installés"; }
grep -F "[ bundles  ] VST3 /usr/lib/vst3/Vastelo.vst3, LV2 /usr/lib/lv2/Vastelo.lv2" "$travail/tests_hotes.log" ||
    echec "tests_hotes n'a pas chargé les bundles installés"
tail -n 1 "$travail/tests_hotes.log"

etape "application installée (Xvfb)"
timeout 180 scripts/autonome-apropos-xvfb.sh /usr/bin/vastelo "$travail/apropos"

etape "Ardour sur les bundles installés"
VASTELO_LV2_BUNDLE=/usr/lib/lv2/Vastelo.lv2 VASTELO_VST3_BUNDLE=/usr/lib/vst3/Vastelo.vst3 \
    ctest --test-dir "$dossier" -L ardour -V --timeout 900 >"$travail/ardour.log" 2>&1 ||
    { tail -n 80 "$travail/ardour.log" >&2; echec "le test Ardour sur les bundles installés"; }
grep -F "bundles : LV2 /usr/lib/lv2/Vastelo.lv2, VST3 /usr/lib/vst3/Vastelo.vst3" "$travail/ardour.log" ||
    echec "le test Ardour n'a pas pris les bundles installés"
grep -E "tout est conforme|durée totale" "$travail/ardour.log"

etape "installation par utilisateur et paquet"
# Both LV2 bundles on the path: lilv sees the URI twice (it merges the two descriptions).
LV2_PATH="$utilisateur/.lv2:/usr/lib/lv2" timeout 30 lv2info "$URI" >/dev/null 2>"$travail/double.log" || true
grep -q "Duplicate plugin" "$travail/double.log" || echec "la copie par utilisateur n'était pas là avant"
HOME=$utilisateur XDG_DATA_HOME='' bash scripts/installer.sh "$dossier" Release | tee "$travail/installer-apres.log"
grep -q "Le paquet vastelo $version est installé" "$travail/installer-apres.log" || echec "installer.sh ne dit rien du paquet"
restes=$(find "$utilisateur" \( -iname '*vastelo*' -o -name '*.vstpreset' \) ! -name 'Mon réglage.vstpreset' \
    ! -path "$utilisateur/.vst3/presets/Korvane/Vastelo")
[ -z "$restes" ] || echec "installer.sh a laissé : $restes"
[ -f "$utilisateur/.vst3/presets/Korvane/Vastelo/Mon réglage.vstpreset" ] || echec "le réglage de l'utilisateur a disparu"
LV2_PATH="$utilisateur/.lv2:/usr/lib/lv2" timeout 30 lv2info "$URI" >"$travail/seul.txt" 2>"$travail/seul.log"
[ ! -s "$travail/seul.log" ] || echec "lilv : $(cat "$travail/seul.log")"
grep -Eq "^[[:space:]]+Bundle:[[:space:]]+file:///usr/lib/lv2/Vastelo.lv2/$" "$travail/seul.txt" ||
    echec "lilv ne prend pas le bundle du paquet"
echo "la copie par utilisateur retirée ; lilv voit le bundle du paquet seul"

etape "purge"
trap - EXIT
DEBIAN_FRONTEND=noninteractive timeout 300 apt-get purge -y -q vastelo >"$travail/purge.log" 2>&1 ||
    { cat "$travail/purge.log" >&2; echec "apt-get purge vastelo"; }
[ "$(dpkg-query -W -f='${db:Status-Status}' vastelo 2>/dev/null || echo not-installed)" = not-installed ] ||
    echec "vastelo est encore connu de dpkg après la purge"
restes=()
while IFS= read -r f; do
    # Every file, and every folder of our own (shared folders like /usr/share/man stay).
    if [ -e "$f" ] || [ -L "$f" ]; then
        if [ ! -d "$f" ] || [[ $f =~ [Vv]astelo|Korvane ]]; then restes+=("$f"); fi
    fi
done <"$travail/fichiers.txt"
((${#restes[@]} == 0)) || echec "après la purge il reste : ${restes[*]}"
echo "purgé : aucun des $(wc -l <"$travail/fichiers.txt") chemins de dpkg -L ne reste"
ecarts=$(ecarts_paquets)
[ -z "$ecarts" ] || echec "après la purge, les paquets ne sont plus ceux d'avant l'installation (ou un autre apt a tourné en même temps) :"$'\n'"$ecarts"
echo "les $(wc -l <"$travail/paquets-apres.txt") paquets de dpkg sont ceux d'avant l'installation"

etape "fin"
printf '  %s\n' "${durees[@]}"
echo "Paquet vérifié en $(($(date +%s) - debut)) s : $deb"
