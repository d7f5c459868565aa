# shellcheck shell=bash
# libpng and libjpeg for the Windows build: Debian's framework decodes and writes PNG and JPEG
# pictures with the system libraries (its own copies are stripped from the package), and Debian
# packages neither for MinGW. Their Debian sources come from the archive with `apt-get source`
# (scripts/setup.sh adds the source entries), apt checking every file against the archive's signed
# index; they are built here with the MinGW cross compiler as static libraries, once per source
# version. Sourced by scripts/windows.sh, which sets DOSSIER (its build folder) and TOOLCHAIN.

# Downloads and unpacks the newest source version of a package the archive still serves (a
# security update's files can lag behind its index: the next version down is taken then).
# Prints the unpacked folder.
sources_debian() { # package destination
    local paquet=$1 destination=$2 version
    mkdir -p "$destination"
    for version in $(apt-cache showsrc "$paquet" 2> /dev/null | awk '/^Version:/ { print $2 }' | sort -Vru); do
        local dossier="$destination/$paquet-${version//:/_}"
        if [ -f "$dossier/.deballe" ]; then echo "$dossier"; return 0; fi
        rm -rf "$dossier" "$destination/telechargement"
        mkdir -p "$destination/telechargement"
        if (cd "$destination/telechargement" && timeout 300 apt-get source -qq --download-only "$paquet=$version" > /dev/null 2>&1); then
            # (dpkg-source checks the files against the .dsc; it only warns that the maintainer's
            # signature cannot be checked without debian-keyring: apt already checked the .dsc
            # itself against the archive's signed index.)
            dpkg-source -x "$destination"/telechargement/*.dsc "$dossier" > "$destination/deballage.log" 2>&1 \
                || { cat "$destination/deballage.log" >&2; return 1; }
            touch "$dossier/.deballe"
            rm -rf "$destination/telechargement"
            echo "$dossier"
            return 0
        fi
        echo "windows: the source of $paquet $version cannot be downloaded, trying an earlier version" >&2
    done
    echo "windows: no source of $paquet could be downloaded (is there a deb-src entry? scripts/setup.sh adds one)" >&2
    return 1
}

# Configures, builds and installs a CMake project into the prefix, unless that version is there.
construire_dependance() { # source-folder prefix options...
    local source=$1 prefixe=$2
    shift 2
    local marque
    marque="$prefixe/.$(basename "$source")"
    [ -f "$marque" ] && return 0
    local travail
    travail="$DOSSIER/deps/build/$(basename "$source")"
    rm -rf "$travail"
    mkdir -p "$travail"
    cmake -S "$source" -B "$travail" --toolchain "$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefixe" -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@" > "$travail.log" 2>&1 \
        || { cat "$travail.log" >&2; return 1; }
    cmake --build "$travail" -j"$(nproc)" >> "$travail.log" 2>&1 || { tail -40 "$travail.log" >&2; return 1; }
    cmake --install "$travail" >> "$travail.log" 2>&1 || { tail -40 "$travail.log" >&2; return 1; }
    touch "$marque"
}

construire_dependances() { # prefix
    local prefixe=$1 png jpeg
    png=$(sources_debian libpng1.6 "$DOSSIER/deps/src")
    jpeg=$(sources_debian libjpeg-turbo "$DOSSIER/deps/src")
    # Static libraries only, no tools or tests; zlib is MinGW's (libz-mingw-w64-dev).
    construire_dependance "$png" "$prefixe" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -Dld-version-script=OFF
    # The SIMD code needs nasm; the editor decodes one picture when it opens, plain C will do.
    construire_dependance "$jpeg" "$prefixe" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
        -DWITH_TURBOJPEG=OFF -DWITH_CRT_DLL=ON
    # The framework's loader reads the library's internal declarations too (it defines
    # JPEG_INTERNALS), which Debian's libjpeg62-turbo-dev installs beside the public headers.
    cp -p "$jpeg/jpegint.h" "$prefixe/include/"
    # The library's Windows configuration declares `boolean` (unsigned char) only when Windows'
    # rpcndr.h has not already declared it, the same type; the framework's loader includes the
    # header inside a namespace of its own, after windows.h, and names `boolean` from that
    # namespace. Declared always, it is there (and still unsigned char, as the library was built).
    grep -q '^#ifndef __RPCNDR_H__' "$prefixe/include/jconfig.h" &&
        sed -i '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' \
            "$prefixe/include/jconfig.h"
    grep -qx 'typedef unsigned char boolean;' "$prefixe/include/jconfig.h" ||
        { echo "windows: jconfig.h does not declare boolean as expected" >&2; return 1; }
}

# Google Benchmark, for the engine benchmark under Wine (only when asked: VASTELO_WINDOWS_BANC=1).
construire_banc() { # prefix
    local source
    source=$(sources_debian benchmark "$DOSSIER/deps/src")
    # Its version, which it reads from git otherwise (Debian's build gives it the same way).
    local version=${source##*/benchmark-}
    construire_dependance "$source" "$1" -DGIT_VERSION="${version%-*}" -DBENCHMARK_ENABLE_TESTING=OFF \
        -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
        -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
}

# Builds targets of a configured build folder, the compiler's output in a log beside it (the
# framework's own warnings are many); its end is shown when the build fails.
construire() { # build-folder target...
    local dossier=$1
    shift
    local journal="$dossier/construction.log"
    cmake --build "$dossier" -j"$(nproc)" --target "$@" > "$journal" 2>&1 ||
        { tail -n 60 "$journal" >&2; echo "windows: the build failed, see $journal" >&2; return 1; }
    # Our own code compiles without a warning (the framework's headers are system headers to it).
    if grep -E 'warning:' "$journal" | grep -vE '^/usr/|^In file included' | grep -E "^$racine/|^\.\./" ; then
        echo "windows: warnings in our own code (above)" >&2
        return 1
    fi
    return 0
}

export -f construire sources_debian construire_dependance construire_dependances construire_banc
