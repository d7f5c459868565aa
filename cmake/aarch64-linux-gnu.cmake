# Cross build for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu); the
# programs run here under user-mode emulation (qemu-user).
#
#   cmake -S . -B build-arm64 --toolchain cmake/aarch64-linux-gnu.cmake -DVASTELO_AVEC_JUCE=OFF
#
# scripts/test-arm64.sh builds the engine and the auto-setting's calculation with their tests this
# way and runs them. CTest and GoogleTest's discovery start every test program through the
# emulator (CMAKE_CROSSCOMPILING_EMULATOR), so `ctest` works unchanged in that build folder.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(_triplet aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${_triplet}-g++)

# Debian's multiarch cross root: the arm64 C and C++ runtimes the emulator loads.
set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages of the build machine (x86-64 libraries such as its GoogleTest) must not be picked up;
# the framework's CMake package is found by its explicit JUCE_DIR (source only, architecture-free).
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must not hand the build machine's libraries to the cross compiler either.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${_triplet}/pkgconfig)

find_program(_qemu qemu-${CMAKE_SYSTEM_PROCESSOR})
if(_qemu)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${_qemu} -L /usr/${_triplet})
endif()
