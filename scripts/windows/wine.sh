# shellcheck shell=bash
# Steps bounded in time and Wine prefixes for scripts/windows.sh. Sourced; the caller sets DOSSIER
# (its build folder).

# Runs one step within a time limit, in a shell of its own (the functions of these files are
# exported to it). A step that overruns is ended with everything it started (TERM, then KILL 10 s
# later) and the script stops, naming it; a step that fails stops the script with its exit status.
etape() { # name seconds command...
    local nom=$1 limite=$2
    shift 2
    local debut_etape rc=0
    debut_etape=$(date +%s)
    timeout -k 10 "$limite" bash -euo pipefail -c '"$@"' etape "$@" || rc=$?
    if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
        echo "windows: HUNG: the step « $nom » did not finish within $limite s" >&2
        exit 1
    elif [ "$rc" -ne 0 ]; then
        echo "windows: FAILED: the step « $nom » (exit status $rc)" >&2
        exit 1
    fi
    echo "windows: « $nom » done in $(($(date +%s) - debut_etape)) s"
}

# Wine, quiet, without its Mono and Gecko add-ons (nothing here uses .NET or HTML; without them
# installed, the first start would ask for them), and with a home folder of its own: a new prefix
# links the user's Documents and Desktop to the home folder's, which must not be the real one.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
# File names and arguments with accents pass between Linux and Wine as UTF-8.
export LC_ALL=C.UTF-8
export WINE_MAISON="$DOSSIER/wine/maison"

# Runs a Windows program in a prefix: prefix folder, then the command as for wine.
dans_wine() { # prefix program arguments...
    local prefixe=$1
    shift
    HOME="$WINE_MAISON" WINEPREFIX="$prefixe" wine "$@"
}

# A new prefix, made from nothing (Wine's first start), and its server stopped once it is ready.
# Wine makes the user's Documents, Desktop, Music… links to the Unix home folder; here they become
# folders of the prefix, as on Windows, so that what a program puts there stays in the prefix.
creer_prefixe() { # prefix
    rm -rf "$1"
    mkdir -p "$WINE_MAISON"
    HOME="$WINE_MAISON" WINEPREFIX="$1" wineboot --init
    HOME="$WINE_MAISON" WINEPREFIX="$1" wineserver --wait
    local lien
    for lien in "$1"/drive_c/users/*/*; do
        if [ -L "$lien" ]; then rm "$lien" && mkdir "$lien"; fi
    done
}

# Waits until every Windows process of the prefix has ended (an uninstaller that goes on from a
# copy of itself, say).
attendre_wine() { # prefix
    HOME="$WINE_MAISON" WINEPREFIX="$1" wineserver --wait
}

arreter_wine() { # prefix
    [ -d "$1" ] && HOME="$WINE_MAISON" WINEPREFIX="$1" wineserver --kill 2> /dev/null || true
}

# The Unix path of a folder of the prefix's C: drive, from its Windows path.
chemin_unix() { # prefix windows-path
    HOME="$WINE_MAISON" WINEPREFIX="$1" winepath --unix "$2" 2> /dev/null
}

export -f dans_wine creer_prefixe attendre_wine arreter_wine chemin_unix
