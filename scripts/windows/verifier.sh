# shellcheck shell=bash
# The Windows checks of scripts/windows.sh, each a function run as one bounded step. Sourced after
# wine.sh; DOSSIER, LINUX and racine are the caller's.

# The engine's own CPUID/XCR0 reading under Wine picks the loop this processor has, as Linux
# reports its flags.
verifier_boucle() { # prefix tests_moteur.exe
    local sortie ligne attendu drapeaux rc=0
    sortie=$(dans_wine "$1" "$2" --gtest_filter='JeuInstructions.*' | tr -d '\r') || rc=$?
    ligne=$(grep '^\[ loop' <<< "$sortie" || true)
    if [ "$rc" -ne 0 ] || [ -z "$ligne" ]; then
        echo "windows: the instruction-set tests (exit status $rc) said no « [ loop » line:" >&2
        tail -n 20 <<< "$sortie" >&2
        return 1
    fi
    echo "$ligne"
    drapeaux=$(grep -m 1 '^flags' /proc/cpuinfo)
    attendu="x86-64 baseline"
    if [[ " $drapeaux " == *" avx2 "* && " $drapeaux " == *" fma "* ]]; then
        attendu="AVX2 + FMA"
        if [[ " $drapeaux " == *" avx512f "* && " $drapeaux " == *" avx512dq "* &&
            " $drapeaux " == *" avx512bw "* && " $drapeaux " == *" avx512vl "* ]]; then
            attendu="AVX-512"
        fi
    fi
    [[ "$ligne" == *"engines run the $attendu loop"* ]] ||
        { echo "windows: this processor has the $attendu loop's instructions, the engine under Wine picked otherwise" >&2; return 1; }
}

# The renderer under Wine and the Linux one on the same file, with the same settings: the same
# samples (the same compiler and loop on the same processor).
verifier_rendu() { # prefix vastelo-rendu.exe linux-vastelo-rendu work-folder
    local prefixe=$1 windows=$2 linux=$3 travail=$4
    rm -rf "$travail" && mkdir -p "$travail"
    sox -n -r 48000 -c 2 -b 24 "$travail/entree.wav" synth 2 pluck 220 pluck 330 fade 0 2 1 pad 0.2 0.5
    local options=(--tempo 98 --param feedback=45 --param drive=30 --param mode=Stereo --sans-progression)
    "$linux" "$travail/entree.wav" "$travail/linux.wav" "${options[@]}"
    dans_wine "$prefixe" "$windows" "$(winepath_w "$prefixe" "$travail/entree.wav")" \
        "$(winepath_w "$prefixe" "$travail/windows.wav")" "${options[@]}"
    [ -s "$travail/windows.wav" ] || { echo "windows: the renderer wrote nothing" >&2; return 1; }
    if cmp -s "$travail/linux.wav" "$travail/windows.wav"; then
        echo "the Windows and Linux renders are the same file ($(stat -c %s "$travail/linux.wav") bytes)"
    else
        local ecart
        ecart=$(sox -m -v 1 "$travail/linux.wav" -v -1 "$travail/windows.wav" -n stats 2>&1 |
            awk '/^Pk lev dB/ { print $4 }' || true)
        echo "windows: the Windows render differs from Linux's (difference peak ${ecart:-?} dBFS)" >&2
        return 1
    fi
}

winepath_w() { # prefix unix-path
    HOME="$WINE_MAISON" WINEPREFIX="$1" winepath --windows "$2" 2> /dev/null
}

# The installer: the files to install staged beside the list of factory presets it names.
faire_installateur() { # version staging-folder setup.exe
    local version=$1 entree=$2 sortie=$3
    rm -rf "$entree" && mkdir -p "$entree/presets"
    cp -r "$DOSSIER/Vastelo_artefacts/Release/VST3/Vastelo.vst3" "$entree/"
    cp "$DOSSIER/Vastelo_artefacts/Release/Standalone/Vastelo.exe" "$entree/"
    cp "$racine/LICENSE" "$entree/LICENSE.txt"
    # Without their symbol tables (12 MB each with them, 7 MB without): what the checks below run
    # is these copies, as installed.
    x86_64-w64-mingw32-strip "$entree/Vastelo.vst3/Contents/x86_64-win/Vastelo.vst3" "$entree/Vastelo.exe"
    local f n=0
    for f in "$LINUX/presets/VST3"/*.vstpreset; do
        cp "$f" "$entree/presets/"
        printf '${PRESET} "%s"\n' "$(basename "$f")" >> "$entree/presets.nsh"
        n=$((n + 1))
    done
    [ "$n" -gt 0 ] || { echo "windows: no .vstpreset in $LINUX/presets/VST3" >&2; return 1; }
    rm -f "$sortie"
    makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DENTREE="$entree" -DSORTIE="$sortie" \
        "$racine/packaging/windows/Vastelo.nsi"
    echo "$sortie: $(stat -c %s "$sortie") bytes, $n factory presets"
}

# What a prefix holds, file by file, but for the temporary files.
inventaire() { # prefix
    (cd "$1/drive_c" && find . -path './users/*/Temp' -prune -o -print | LC_ALL=C sort)
}

installer() { # prefix setup.exe
    inventaire "$1" > "$DOSSIER/verifications/avant-installation.txt"
    if grep -qi 'vastelo\|korvane' "$1/system.reg" "$1/user.reg"; then
        echo "windows: the new prefix already names Vastelo" >&2
        return 1
    fi
    dans_wine "$1" "$2" /S
    attendre_wine "$1"
}

# The user's Windows folders of a prefix, as Unix paths.
profil() { # prefix
    echo "$1/drive_c/users/$(id -un)"
}

verifier_installation() { # prefix staging-folder
    local c="$1/drive_c" entree=$2 erreurs=() f
    local vst3="$c/Program Files/Common Files/VST3/Vastelo.vst3/Contents/x86_64-win/Vastelo.vst3"
    local appli="$c/Program Files/Korvane/Vastelo/Vastelo.exe"
    local presets
    presets="$(profil "$1")/Documents/VST3 Presets/Korvane/Vastelo"
    cmp -s "$vst3" "$entree/Vastelo.vst3/Contents/x86_64-win/Vastelo.vst3" || erreurs+=("plug-in: $vst3")
    cmp -s "$appli" "$entree/Vastelo.exe" || erreurs+=("application: $appli")
    [ -f "$c/Program Files/Korvane/Vastelo/Désinstaller Vastelo.exe" ] || erreurs+=("no uninstaller")
    [ -f "$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vastelo.lnk" ] || erreurs+=("no Start-menu entry")
    for f in "$entree/presets"/*.vstpreset; do
        cmp -s "$f" "$presets/$(basename "$f")" || erreurs+=("factory preset: $presets/$(basename "$f")")
    done
    [ "$(ls "$presets" | wc -l)" -eq "$(ls "$entree/presets" | wc -l)" ] || erreurs+=("other files in $presets")
    grep -q 'Uninstall\\\\Vastelo\]' "$1/system.reg" || erreurs+=("no entry in Windows' list of programs")
    grep -q "\"DisplayVersion\"=\"$version\"" "$1/system.reg" || erreurs+=("not version $version in the list of programs")
    if ((${#erreurs[@]})); then
        printf 'windows: installation: %s\n' "${erreurs[@]}" >&2
        return 1
    fi
    echo "installed: the VST3 in Common Files\\VST3, Vastelo.exe in Program Files\\Korvane\\Vastelo with its" \
        "Start-menu entry and uninstaller, $(ls "$presets" | wc -l) factory presets in Documents\\VST3 Presets\\Korvane\\Vastelo"
}

# The installed application, started as its Start-menu entry does, on the virtual display with no
# sound card: the screen must show a window of the editor's size with the editor's decor and cards;
# asked to close as Windows asks (WM_CLOSE, `taskkill` without /F), it saves its settings and ends.
verifier_autonome() { # prefix work-folder
    local prefixe=$1 travail=$2
    rm -rf "$travail" && mkdir -p "$travail"
    local reglages
    reglages="$(profil "$prefixe")/AppData/Roaming/Vastelo/Vastelo.settings"
    rm -f "$reglages"
    dans_wine "$prefixe" 'C:\Program Files\Korvane\Vastelo\Vastelo.exe' > "$travail/appli.log" 2>&1 &
    local pid=$! capture="$travail/autonome.png" mesure=
    for _ in $(seq 60); do
        sleep 1
        kill -0 "$pid" 2> /dev/null || { echo "windows: the application has quit" >&2; cat "$travail/appli.log" >&2; return 1; }
        import -window root "$capture" 2> /dev/null || continue
        # The window: what is not the empty screen's black. Within it, the share of bright pixels
        # (the cards), of dark red ones (the decor), and the spread of the grey levels.
        local fenetre
        # (An empty screen has nothing to trim: wait for the next capture.)
        fenetre=$(convert "$capture" -trim -format '%w %h' info: 2> /dev/null) || continue
        convert "$capture" -trim +repage "$travail/fenetre.png" 2> /dev/null || continue
        mesure="$fenetre $(convert "$travail/fenetre.png" -colorspace Gray -threshold 85% -format '%[fx:mean]' info:)"
        mesure="$mesure $(convert "$travail/fenetre.png" -scale 25% \
            -fx '(r > 0.12 && r > 1.6*g && r > 1.4*b && r < 0.6) ? 1 : 0' -format '%[fx:mean]' info:)"
        mesure="$mesure $(convert "$travail/fenetre.png" -colorspace Gray -format '%[fx:standard_deviation]' info:)"
        # The editor is 1160 x 680; the window adds its frame, title bar and the muted-input banner.
        # The editor measured under Wine: bright share 0.715, crimson 0.175, grey spread 0.381; each
        # threshold is a fifth to a quarter of that, which an empty window fails (white: no crimson,
        # no spread; black: nothing bright) while a different font or antialiasing passes.
        if awk -v m="$mesure" 'BEGIN { split(m, v, " "); exit !(v[1] >= 1160 && v[1] <= 1200 && v[2] >= 680 &&
                v[2] <= 800 && v[3] > 0.15 && v[4] > 0.03 && v[5] > 0.1) }'; then
            echo "editor shown: window $(echo "$mesure" | awk '{ printf "%d x %d, bright share %.3f, crimson share %.3f, grey spread %.3f", $1, $2, $3, $4, $5 }') ($capture)"
            dans_wine "$prefixe" taskkill /IM Vastelo.exe > "$travail/taskkill.log" 2>&1
            for _ in $(seq 40); do kill -0 "$pid" 2> /dev/null || break; sleep 0.5; done
            if kill -0 "$pid" 2> /dev/null; then
                echo "windows: the application did not close when asked (WM_CLOSE)" >&2
                return 1
            fi
            grep -q 'filterState' "$reglages" 2> /dev/null ||
                { echo "windows: closing did not save the application's settings ($reglages)" >&2; return 1; }
            echo "closed when asked; its settings and the plug-in's state saved in %APPDATA%\\Vastelo\\Vastelo.settings"
            return 0
        fi
    done
    echo "windows: no editor on screen (window, bright and crimson shares, grey spread: ${mesure:-?}); see $capture and $travail/appli.log" >&2
    return 1
}

desinstaller() { # prefix
    dans_wine "$1" 'C:\Program Files\Korvane\Vastelo\Désinstaller Vastelo.exe' /S
    # The uninstaller goes on from a copy of itself: wait for it.
    attendre_wine "$1"
}

# Every file and folder the installation made is gone; what the user made stays (the
# application's settings, their own presets).
verifier_desinstallation() { # prefix
    inventaire "$1" > "$DOSSIER/verifications/apres-desinstallation.txt"
    local reste
    reste=$(diff "$DOSSIER/verifications/avant-installation.txt" "$DOSSIER/verifications/apres-desinstallation.txt" |
        grep '^[<>]' | grep -v "^> ./users/$(id -un)/AppData/Roaming/Vastelo" || true)
    if [ -n "$reste" ]; then
        echo "windows: the uninstallation left the prefix different:" >&2
        echo "$reste" >&2
        return 1
    fi
    if grep -i 'vastelo\|korvane' "$1/system.reg"; then
        echo "windows: the uninstallation left the registry entries above" >&2
        return 1
    fi
    echo "uninstalled: the prefix holds the same files as before the installation, but for the application's settings"
}

export -f verifier_boucle verifier_rendu winepath_w faire_installateur inventaire installer profil \
    verifier_installation verifier_autonome desinstaller verifier_desinstallation
