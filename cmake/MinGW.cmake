# Windows with MinGW-w64 (GCC) and Debian's framework: the cross build of scripts/windows.sh.
#
# Debian's framework modules have their bundled zlib, libpng, libjpeg, FLAC and Ogg code removed
# and include the system headers instead. MinGW brings zlib (libz-mingw-w64-dev); libpng and
# libjpeg are built for this build from Debian's sources (scripts/windows/dependances.sh) and found
# here; FLAC and Ogg Vorbis are left out (the renderer reads WAV and AIFF on Windows). The
# framework's own release, fetched on Windows with Visual Studio, has all of them inside.
#
# Included from CMakeLists.txt once the framework is found; sets VASTELO_CODECS (ON when the
# framework reads FLAC and Ogg Vorbis).

set(VASTELO_CODECS ON)
if(EXISTS ${JUCE_MODULES_DIR}/juce_graphics/image_formats/pnglib)
    return()
endif()

# Static libraries only: the plug-in's DLL and the programs must need no DLL of ours beside them.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
set(VASTELO_CODECS OFF)

# Whoever compiles the framework's core or graphics module (the plug-in's library, the test host's
# library) compiles the system headers in and links the libraries.
target_link_libraries(juce_core INTERFACE ZLIB::ZLIB)
target_link_libraries(juce_graphics INTERFACE PNG::PNG JPEG::JPEG)
