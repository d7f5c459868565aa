# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (g++-mingw-w64-x86-64-posix:
# GCC 12 with the POSIX thread model, which std::thread and std::mutex need); the programs run here
# under Wine.
#
#   cmake -S . -B build-windows --toolchain cmake/x86_64-w64-mingw32.cmake \
#         -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 -DVASTELO_WINDOWS_DEPS=<prefix>
#
# scripts/windows.sh builds the plug-in, the application, the renderer and the tests this way,
# with libpng and libjpeg built first into <prefix> (Debian's framework decodes images with the
# system libraries, and Debian packages neither for MinGW). CTest and GoogleTest's discovery start
# every test program through Wine (CMAKE_CROSSCOMPILING_EMULATOR).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_triplet}-windres)

# The MinGW root (its C runtime, Windows import libraries, zlib from libz-mingw-w64-dev) and the
# libraries built for this build.
set(VASTELO_WINDOWS_DEPS "" CACHE PATH "Prefix of the libraries cross-built for Windows (libpng, libjpeg)")
set(CMAKE_FIND_ROOT_PATH /usr/${_triplet} ${VASTELO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The framework's CMake package is found by its explicit JUCE_DIR (sources and build helpers,
# architecture-free; its prebuilt juceaide runs on the build machine).
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "")

# Self-contained programs and plug-in: the C++ and GCC run-times and winpthread linked in, so the
# VST3 DLL and the executables need nothing beside them (a host loads the plug-in's DLL alone).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# 64-bit Windows aligns the stack to 16 bytes and GCC cannot realign it there for wider vectors
# (GCC bug 54412): an aligned move of an AVX register to the stack would fault. GCC 12 already
# writes the unaligned forms on this target (the AVX2 and AVX-512 loops hold no aligned vector move
# to memory); the assembler's option makes sure of it for any compiler version, at no cost on
# processors with AVX (binutils 2.38 and later).
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")

find_program(_wine NAMES wine wine64)
if(_wine)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${_wine})
endif()
