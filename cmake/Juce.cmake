# The JUCE framework, version 7.0.5: the installed package when there is one (Debian's
# juce-modules-source), else its release fetched and built with the project (macOS, Windows).
#
# The fetch is pinned twice: to the commit the 7.0.5 tag names, in the archive's address, and to
# the archive's SHA-256, which CMake checks before unpacking. A machine without network can point
# at an unpacked copy instead: -DFETCHCONTENT_SOURCE_DIR_JUCE=<folder>.

set(VASTELO_JUCE_VERSION 7.0.5)
# The commit of the 7.0.5 tag, and the SHA-256 of the archive GitHub serves for it. The machines
# this project is developed on reach no network, so the hash was taken from a published package
# recipe for the same archive, not computed here: should it differ, the download stops with both
# hashes shown.
set(VASTELO_JUCE_COMMIT 69795dc8e589a9eb5df251b6dd994859bf7b3fab)
set(VASTELO_JUCE_SHA256 d81a078d529f744fe0993fc3648532eb07a6c904a9cb6aeefec8c0586758b19a)

find_package(JUCE ${VASTELO_JUCE_VERSION} CONFIG QUIET)

if(JUCE_FOUND)
    set(VASTELO_JUCE_TELECHARGE OFF)
    message(STATUS "JUCE ${JUCE_VERSION}: installed package (${JUCE_DIR})")
    return()
endif()

set(VASTELO_JUCE_TELECHARGE ON)
include(FetchContent)
FetchContent_Declare(JUCE
    URL https://github.com/juce-framework/JUCE/archive/${VASTELO_JUCE_COMMIT}.tar.gz
    URL_HASH SHA256=${VASTELO_JUCE_SHA256}
    DOWNLOAD_EXTRACT_TIMESTAMP TRUE)

# With downloads forbidden, FetchContent would go on with an empty source folder and fail inside
# add_subdirectory with a message about a missing CMakeLists.txt: say instead what is missing.
if(FETCHCONTENT_SOURCE_DIR_JUCE)
    set(_juce_sources "${FETCHCONTENT_SOURCE_DIR_JUCE}")
else()
    set(_juce_sources "${FETCHCONTENT_BASE_DIR}/juce-src") # FetchContent's folder for the name JUCE
endif()
if((FETCHCONTENT_FULLY_DISCONNECTED OR FETCHCONTENT_SOURCE_DIR_JUCE) AND NOT EXISTS "${_juce_sources}/CMakeLists.txt")
    if(FETCHCONTENT_SOURCE_DIR_JUCE)
        set(_juce_pourquoi "FETCHCONTENT_SOURCE_DIR_JUCE=${FETCHCONTENT_SOURCE_DIR_JUCE} holds no JUCE sources")
    else()
        set(_juce_pourquoi "FETCHCONTENT_FULLY_DISCONNECTED is ON, so it may not be downloaded, and ${_juce_sources} holds no earlier download")
    endif()
    message(FATAL_ERROR
        "Vastelo needs the JUCE framework ${VASTELO_JUCE_VERSION}. No installed JUCE 7 was found "
        "(find_package(JUCE ${VASTELO_JUCE_VERSION} CONFIG)), and ${_juce_pourquoi}.\n"
        "Do one of these:\n"
        "  - on Debian or Ubuntu, install it: apt-get install juce-modules-source (scripts/setup.sh "
        "installs everything the build needs);\n"
        "  - or point CMake at an installed JUCE 7: -DJUCE_DIR=<folder holding JUCEConfig.cmake>;\n"
        "  - or allow the download (JUCE ${VASTELO_JUCE_VERSION}, commit ${VASTELO_JUCE_COMMIT}, from "
        "github.com): configure without -DFETCHCONTENT_FULLY_DISCONNECTED=ON;\n"
        "  - or give an unpacked JUCE ${VASTELO_JUCE_VERSION}: -DFETCHCONTENT_SOURCE_DIR_JUCE=<folder>.")
endif()

message(STATUS "JUCE ${VASTELO_JUCE_VERSION}: no installed package, using the release sources "
               "(commit ${VASTELO_JUCE_COMMIT}) in ${_juce_sources}")
FetchContent_MakeAvailable(JUCE)
