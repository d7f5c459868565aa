#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and the tools need.
# Idempotent: packages already present are left alone. Run as root on Debian 12.
set -euo pipefail

paquets=(
  # toolchain and build
  cmake g++ make pkg-config ccache git
  # the framework (modules, CMake package, prebuilt juceaide) and the codec libraries it links
  juce-modules-source libflac-dev libvorbis-dev libogg-dev
  # system libraries the framework's GUI and audio modules compile against
  libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxcomposite-dev
  libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev libgl-dev
  fonts-dejavu-core
  # tests and benchmarks (nlohmann-json: the link's JSON reader is measured against its parser;
  # strace kills the renderer in the middle of its write, for what a crash leaves behind)
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev strace
  # the arm64 check: cross compiler, GoogleTest's sources to build with it, user-mode emulation
  g++-aarch64-linux-gnu googletest qemu-user
  # real hosts for the plug-in checks
  lilv-utils jalv jackd2 jack-tools sox
  # the DAW test: Ardour's headless session tool, exporter and VST3 scanner
  ardour
  # the standalone application's desktop entry check
  desktop-file-utils
  # the Debian package (scripts/paquet-deb.sh, scripts/test-paquet.sh): dpkg-dev's shlibdeps and
  # gencontrol, lintian, AppStream's validator, man and groff for the manual pages
  dpkg-dev lintian appstream man-db groff-base
  # sanitizers and fuzzing
  clang libclang-rt-14-dev
  # the build with LLVM's C++ library, the family of Apple's (scripts/test-libcxx.sh)
  libc++-dev libc++abi-dev
  # windows under a virtual display, speech for the example voice, picture tools
  xvfb xauth espeak-ng imagemagick python3-numpy python3-pil python3-fonttools
  # real pointer events in the standalone's window (zoom, keyboard and file dialog tests), and the
  # list of its windows (xwininfo: a dialog that opens a window of its own)
  xdotool x11-utils
  # Windows from Debian (scripts/windows.sh): the MinGW-w64 cross compiler with POSIX threads (for
  # std::thread), its zlib, Wine to run the programs, NSIS for the installer, and dpkg-dev to unpack
  # the Debian sources of libpng and libjpeg, built with that compiler (no MinGW package has them)
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine nsis dpkg-dev
)

# `apt-get source` (scripts/windows.sh fetches libpng's and libjpeg's Debian sources) needs source
# entries: the same archives as the binary ones. Debian 12 lists them in deb822 files.
mise_a_jour=0
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -q '^URIs: .*debian' "$f" || continue
    sed 's/^Types: deb$/Types: deb-src/' "$f" > "/etc/apt/sources.list.d/vastelo-sources-$(basename "$f")"
    mise_a_jour=1
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > /etc/apt/sources.list.d/vastelo-sources.list
    mise_a_jour=1
  fi
fi

manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || manquants+=("$p")
done

if ((${#manquants[@]})) || ((mise_a_jour)); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
fi
if ((${#manquants[@]})); then
  apt-get install -y -qq --no-install-recommends "${manquants[@]}"
fi
