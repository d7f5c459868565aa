# Configures the project with the installed framework hidden and downloads forbidden, and checks
# that it stops, on the download branch, with a message saying what to install or allow. Then gives
# it, as its framework sources, a git checkout at another commit than the pinned release's, and
# checks that it stops there too. No network is reached: FETCHCONTENT_FULLY_DISCONNECTED forbids it.
#
#   cmake -DSOURCE=<checkout> -DDOSSIER=<scratch build folder> -P ConfigurerSansJuce.cmake

foreach(v SOURCE DOSSIER)
    if(NOT DEFINED ${v})
        message(FATAL_ERROR "ConfigurerSansJuce: pass -D${v}=…")
    endif()
endforeach()

file(REMOVE_RECURSE "${DOSSIER}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${DOSSIER}" -DCMAKE_DISABLE_FIND_PACKAGE_JUCE=ON
            -DFETCHCONTENT_FULLY_DISCONNECTED=ON -DVASTELO_TESTS=OFF -DVASTELO_BENCH=OFF
    RESULT_VARIABLE _code
    OUTPUT_VARIABLE _sortie
    ERROR_VARIABLE _erreurs)
set(_tout "${_sortie}${_erreurs}")
file(REMOVE_RECURSE "${DOSSIER}")

message(STATUS "Configure output:\n${_tout}")
# CMake wraps a message's first paragraph: compare with the line breaks as spaces.
string(REGEX REPLACE "[ \n]+" " " _tout "${_tout}")
if(_code EQUAL 0)
    message(FATAL_ERROR "the configure succeeded without any JUCE")
endif()
foreach(attendu
        "Vastelo needs the JUCE framework 7.0.5"
        "FETCHCONTENT_FULLY_DISCONNECTED is ON"
        "apt-get install juce-modules-source"
        "-DJUCE_DIR="
        "-DFETCHCONTENT_SOURCE_DIR_JUCE=")
    string(FIND "${_tout}" "${attendu}" _position)
    if(_position EQUAL -1)
        message(FATAL_ERROR "the message lacks \"${attendu}\"")
    endif()
endforeach()
# The failure is ours, before FetchContent goes on with an empty folder.
if(_tout MATCHES "does not contain a CMakeLists.txt")
    message(FATAL_ERROR "the configure went on into the empty download folder")
endif()

# --- Sources at another commit: refused.
find_program(GIT git)
if(NOT GIT)
    message(STATUS "no git: the commit check is not exercised")
    return()
endif()
set(_faux "${DOSSIER}-faux-juce")
file(REMOVE_RECURSE "${_faux}")
file(MAKE_DIRECTORY "${_faux}")
file(WRITE "${_faux}/CMakeLists.txt" "# not the framework\n")
foreach(commande "init -q" "-c user.name=t -c user.email=t@t add CMakeLists.txt"
                 "-c user.name=t -c user.email=t@t commit -q -m faux")
    separate_arguments(_args UNIX_COMMAND "${commande}")
    execute_process(COMMAND "${GIT}" ${_args} WORKING_DIRECTORY "${_faux}" RESULT_VARIABLE _git)
    if(NOT _git EQUAL 0)
        message(FATAL_ERROR "git ${commande} failed in ${_faux}")
    endif()
endforeach()
execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${DOSSIER}" -DCMAKE_DISABLE_FIND_PACKAGE_JUCE=ON
            -DFETCHCONTENT_FULLY_DISCONNECTED=ON -DFETCHCONTENT_SOURCE_DIR_JUCE=${_faux}
            -DVASTELO_TESTS=OFF -DVASTELO_BENCH=OFF
    RESULT_VARIABLE _code
    OUTPUT_VARIABLE _sortie
    ERROR_VARIABLE _erreurs)
set(_tout "${_sortie}${_erreurs}")
file(REMOVE_RECURSE "${DOSSIER}" "${_faux}")
message(STATUS "Configure output (sources at another commit):\n${_tout}")
string(REGEX REPLACE "[ \n]+" " " _tout "${_tout}")
if(_code EQUAL 0)
    message(FATAL_ERROR "the configure accepted framework sources at another commit")
endif()
string(FIND "${_tout}" "not 69795dc8e589a9eb5df251b6dd994859bf7b3fab" _position)
if(_position EQUAL -1)
    message(FATAL_ERROR "the configure did not stop on the commit check")
endif()
