# The JUCE framework, version 7.0.5: the installed package when there is one (Debian's
# juce-modules-source), else its release fetched and built with the project (macOS, Windows).
#
# The fetch is a shallow clone of the 7.0.5 tag, pinned to the commit that tag names: git checks
# every object it receives against its hash, and the configure stops if the tag ever names another
# commit. (A pin by archive hash would need the hash of the archive GitHub generates, which GitHub
# does not promise to keep stable and which the machines this project is developed on, with no
# network, cannot compute.) A machine without network can point at an unpacked copy instead:
# -DFETCHCONTENT_SOURCE_DIR_JUCE=<folder>.

set(VASTELO_JUCE_VERSION 7.0.5)
# The commit of the 7.0.5 tag (as JUCE's repository names it, and as independent package recipes
# and build files pinning 7.0.5 give it).
set(VASTELO_JUCE_COMMIT 69795dc8e589a9eb5df251b6dd994859bf7b3fab)

find_package(JUCE ${VASTELO_JUCE_VERSION} CONFIG QUIET)

if(JUCE_FOUND)
    set(VASTELO_JUCE_TELECHARGE OFF)
    message(STATUS "JUCE ${JUCE_VERSION}: installed package (${JUCE_DIR})")
    return()
endif()

set(VASTELO_JUCE_TELECHARGE ON)
include(FetchContent)
FetchContent_Declare(JUCE
    GIT_REPOSITORY https://github.com/juce-framework/JUCE.git
    GIT_TAG ${VASTELO_JUCE_VERSION}
    GIT_SHALLOW TRUE)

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

# The sources must be the pinned commit (a local copy that is no git checkout is taken as given).
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${juce_SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${juce_SOURCE_DIR}" rev-parse HEAD
                    OUTPUT_VARIABLE _juce_commit_recu OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _juce_git)
    if(NOT _juce_git EQUAL 0 OR NOT _juce_commit_recu STREQUAL VASTELO_JUCE_COMMIT)
        message(FATAL_ERROR "JUCE sources in ${juce_SOURCE_DIR} are at commit '${_juce_commit_recu}', "
                            "not ${VASTELO_JUCE_COMMIT} (JUCE ${VASTELO_JUCE_VERSION}): remove that folder "
                            "and configure again, or give -DFETCHCONTENT_SOURCE_DIR_JUCE=<JUCE ${VASTELO_JUCE_VERSION}>.")
    endif()
endif()
