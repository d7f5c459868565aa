#!/usr/bin/env bash
# Makes the Debian package vastelo_<version>_amd64.deb from a Release build: the plug-ins, the
# application and the renderer installed system-wide, where hosts, menus and software centres look.
#
#   /usr/lib/vst3/Vastelo.vst3, /usr/lib/lv2/Vastelo.lv2       the plug-ins (LV2 presets inside)
#   /usr/share/vst3/presets/Korvane/Vastelo/*.vstpreset        the factory presets for VST3 hosts
#   /usr/bin/vastelo, /usr/bin/vastelo-rendu                   the application and the renderer
#   /usr/share/applications/fr.korvane.vastelo.desktop         the menu entry, its icons in hicolor
#   /usr/share/metainfo/fr.korvane.vastelo.metainfo.xml        what software centres list
#   /usr/share/man/man1/vastelo.1.gz, vastelo-rendu.1.gz       manual pages (French)
#   /usr/share/doc/vastelo/copyright                           the licences (machine-readable)
#
# The package is staged in a temporary folder and assembled with dpkg-deb, using dpkg-dev's own
# tools for what debhelper would compute: dpkg-shlibdeps for the libraries the binaries link,
# dpkg-gencontrol for the control file (with its installed size). Why not debhelper: dh drives a
# whole build from a source package (debian/rules: configure, build, install), which would build
# the project a second time, differently from the Release build the tests have just checked; the
# package is the deliverable of that build, and the few steps dh would add (strip, compress the
# manual pages and the changelog, md5sums, permissions) are the few lines below. Lintian checks the
# result (scripts/test-paquet.sh).
#
# The version is the VERSION file's (as the plug-ins, the application and the renderer report it;
# the build is checked to agree). Dates come from the last change of that file, so a rebuild of the
# same commit gives the same package.
#
# Usage: paquet-deb.sh [build folder] [output folder]   (defaults: build, out)
# Builds, if needed, the targets the package takes from the build folder (a Release configuration).
# Needs: dpkg-dev (dpkg-shlibdeps, dpkg-gencontrol), binutils (strip).
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
dossier=$(cd "${1:-build}" && pwd)
sortie=${2:-out}
mkdir -p "$sortie"
sortie=$(cd "$sortie" && pwd)

echec() {
    echo "paquet-deb.sh : $*" >&2
    exit 1
}

version=$(head -n 1 "$racine/VERSION")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || echec "VERSION ne contient pas une version MAJEUR.MINEUR.CORRECTIF : « $version »"
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$dossier/CMakeCache.txt" 2>/dev/null || true)
[ "$type" = Release ] || echec "$dossier n'est pas une construction Release (CMAKE_BUILD_TYPE=$type)"

cmake --build "$dossier" -j"$(nproc)" --target Vastelo_VST3 Vastelo_LV2 Vastelo_Standalone vastelo-rendu \
    vastelo-icone >/dev/null
artefacts="$dossier/Vastelo_artefacts/Release"
rendu="$dossier/tools/rendu/vastelo-rendu"
vu=$("$rendu" --version)
[ "$vu" = "vastelo-rendu (Vastelo) $version" ] || echec "la construction dit « $vu », VERSION dit $version"

# Dates: the last commit that changed VERSION (its file date outside a git checkout).
epoque=$(git -C "$racine" log -1 --format=%ct -- VERSION 2>/dev/null || true)
[ -n "$epoque" ] || epoque=$(stat -c %Y "$racine/VERSION")
export SOURCE_DATE_EPOCH=$epoque
date_iso=$(date -u -d "@$epoque" +%F)
date_changelog=$(LC_ALL=C date -u -d "@$epoque" -R)
mois=(janvier février mars avril mai juin juillet août septembre octobre novembre décembre)
date_page="${mois[$((10#$(date -u -d "@$epoque" +%m) - 1))]} $(date -u -d "@$epoque" +%Y)"

travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
# dpkg-dev's layout: the control files in source/debian, the package's tree in source/debian/vastelo.
source="$travail/source"
paquet="$source/debian/vastelo"
mkdir -p "$paquet"

# The programs and plug-ins.
install -D -m 755 "$artefacts/Standalone/Vastelo" "$paquet/usr/bin/vastelo"
install -D -m 755 "$rendu" "$paquet/usr/bin/vastelo-rendu"
mkdir -p "$paquet/usr/lib/vst3" "$paquet/usr/lib/lv2"
cp -r "$artefacts/VST3/Vastelo.vst3" "$paquet/usr/lib/vst3/"
cp -r "$artefacts/LV2/Vastelo.lv2" "$paquet/usr/lib/lv2/"
presets="$paquet/usr/share/vst3/presets/Korvane/Vastelo"
mkdir -p "$presets"
cp "$dossier"/presets/VST3/*.vstpreset "$presets/"

# Menu entry and icons: the user installation's entry, naming the installed application.
"$dossier/tools/icone/vastelo-icone" "$paquet/usr/share/icons/hicolor" >/dev/null
install -d "$paquet/usr/share/applications"
sed 's/@EXEC@/vastelo/; s/@TRYEXEC@/vastelo/' "$racine/resources/fr.korvane.vastelo.desktop.in" \
    >"$paquet/usr/share/applications/fr.korvane.vastelo.desktop"

# Software centres, manual pages, licences, changelog.
remplir() { sed "s/@VERSION@/$version/g; s/@DATE@/$1/g" "$2"; }
install -d "$paquet/usr/share/metainfo" "$paquet/usr/share/man/man1" "$paquet/usr/share/doc/vastelo"
remplir "$date_iso" "$racine/packaging/debian/fr.korvane.vastelo.metainfo.xml.in" \
    >"$paquet/usr/share/metainfo/fr.korvane.vastelo.metainfo.xml"
for page in vastelo vastelo-rendu; do
    remplir "$date_page" "$racine/packaging/debian/$page.1.in" | gzip -9n >"$paquet/usr/share/man/man1/$page.1.gz"
done
cp "$racine/packaging/debian/copyright" "$paquet/usr/share/doc/vastelo/copyright"
mainteneur=$(sed -n 's/^Maintainer: //p' "$racine/packaging/debian/control")
cp "$racine/packaging/debian/control" "$source/debian/control"
cat >"$source/debian/changelog" <<FIN
vastelo ($version) bookworm; urgency=medium

  * Vastelo $version.

 -- $mainteneur  $date_changelog
FIN
gzip -9n <"$source/debian/changelog" >"$paquet/usr/share/doc/vastelo/changelog.gz"

# Binaries without their symbols (as dh_strip does; the build folder keeps its own copies).
elfs=()
while IFS= read -r -d '' f; do
    if cmp -s -n 4 "$f" <(printf '\177ELF'); then elfs+=("$f"); fi
done < <(find "$paquet/usr" -type f -print0)
for f in "${elfs[@]}"; do
    case "$f" in
    *.so) strip --remove-section=.comment --remove-section=.note --strip-unneeded "$f" ;;
    *) strip --remove-section=.comment --remove-section=.note "$f" ;;
    esac
done

# Ownership comes from dpkg-deb (root); modes as Debian wants them.
find "$paquet" -type d -exec chmod 755 {} +
find "$paquet" -type f -exec chmod 644 {} +
chmod 755 "$paquet"/usr/bin/*

# The control file: dependencies from the libraries the binaries link, plus what they open at run time
# (packaging/debian/control says which and why).
mkdir -p "$paquet/DEBIAN" # also how dpkg-shlibdeps knows the package's tree
(cd "$source" && dpkg-shlibdeps -T"$travail/substvars" "${elfs[@]/#$source\//-e}")
(cd "$source" && dpkg-gencontrol -pvastelo -T"$travail/substvars" -Pdebian/vastelo -f"$travail/files")
(cd "$paquet" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$paquet/DEBIAN/md5sums"
chmod 644 "$paquet/DEBIAN/control" "$paquet/DEBIAN/md5sums"
find "$paquet" -exec touch -h -d "@$epoque" {} +

deb="$sortie/vastelo_${version}_amd64.deb"
dpkg-deb --root-owner-group -Zxz --build "$paquet" "$deb" >/dev/null
echo "Paquet : $deb ($(du -k "$deb" | cut -f1) Ko) ; Depends: $(dpkg-deb -f "$deb" Depends)"
