# Configures the project with the installed framework hidden and downloads forbidden, and checks
# that it stops, on the download branch, with a message saying what to install or allow. No
# network is reached: FETCHCONTENT_FULLY_DISCONNECTED forbids it.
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
