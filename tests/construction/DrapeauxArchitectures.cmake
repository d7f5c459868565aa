# Checks where the engine's instruction-set flags go, for the macOS architecture lists, by
# configuring the engine's folder alone in a scratch project that declares itself Apple (the
# generated compile commands are read, nothing is compiled):
#   - universal (arm64;x86_64): every -mavx…/-mfma flag behind -Xarch_x86_64, none for arm64;
#   - arm64 alone: no such flag at all;
#   - x86_64 alone: the plain flags.
# The generic loop never gets any.
#
#   cmake -DSOURCE=<checkout> -DDOSSIER=<scratch folder> -P DrapeauxArchitectures.cmake

foreach(v SOURCE DOSSIER)
    if(NOT DEFINED ${v})
        message(FATAL_ERROR "DrapeauxArchitectures: pass -D${v}=…")
    endif()
endforeach()

set(_cas "arm64|x86_64" "arm64" "x86_64")
foreach(cas IN LISTS _cas)
    string(REPLACE "|" ";" _architectures "${cas}")
    string(REPLACE "|" "-" _nom "${cas}")
    set(_projet "${DOSSIER}/${_nom}")
    file(REMOVE_RECURSE "${_projet}")
    file(WRITE "${_projet}/CMakeLists.txt"
         "cmake_minimum_required(VERSION 3.22)\n"
         "project(drapeaux CXX)\n"
         "set(APPLE 1)\n"
         "set(CMAKE_OSX_ARCHITECTURES \"${_architectures}\")\n"
         "set(CMAKE_EXPORT_COMPILE_COMMANDS ON)\n"
         "add_library(vastelo_avertissements INTERFACE)\n"
         "add_subdirectory(\"${SOURCE}/source/engine\" engine)\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -S "${_projet}" -B "${_projet}/build"
                    RESULT_VARIABLE _code OUTPUT_QUIET ERROR_VARIABLE _erreurs)
    if(NOT _code EQUAL 0)
        message(FATAL_ERROR "${cas}: the configure failed:\n${_erreurs}")
    endif()
    file(READ "${_projet}/build/compile_commands.json" _commandes)
    file(REMOVE_RECURSE "${_projet}")

    string(JSON _n LENGTH "${_commandes}")
    math(EXPR _dernier "${_n} - 1")
    foreach(i RANGE ${_dernier})
        string(JSON _fichier GET "${_commandes}" ${i} file)
        string(JSON _commande GET "${_commandes}" ${i} command)
        get_filename_component(_fichier "${_fichier}" NAME)
        # The instruction-set flags, and those not behind -Xarch_x86_64.
        separate_arguments(_mots UNIX_COMMAND "${_commande}")
        set(_nb 0)
        set(_nus "")
        set(_precedent "")
        foreach(mot IN LISTS _mots)
            if(mot MATCHES "^-m(avx[0-9a-z]*|fma)$")
                math(EXPR _nb "${_nb} + 1")
                if(NOT _precedent STREQUAL "-Xarch_x86_64")
                    list(APPEND _nus "${mot}")
                endif()
            endif()
            set(_precedent "${mot}")
        endforeach()
        list(LENGTH _nus _nb_nus)

        if(_fichier STREQUAL "BoucleAvx2.cpp" OR _fichier STREQUAL "BoucleAvx512.cpp")
            if(_fichier STREQUAL "BoucleAvx2.cpp")
                set(_attendus 2)
            else()
                set(_attendus 6)
            endif()
        else()
            set(_attendus 0)
        endif()
        if(cas STREQUAL "arm64")
            set(_attendus 0)
        endif()

        if(NOT _nb EQUAL _attendus)
            message(FATAL_ERROR "${cas}: ${_fichier} has ${_nb} instruction-set flags, ${_attendus} expected:\n${_commande}")
        endif()
        if(cas STREQUAL "arm64|x86_64" AND NOT _nb_nus EQUAL 0)
            message(FATAL_ERROR "${cas}: ${_fichier} gives ${_nus} to every slice:\n${_commande}")
        endif()
        if(cas STREQUAL "x86_64" AND NOT _nb_nus EQUAL _nb)
            message(FATAL_ERROR "${cas}: ${_fichier} has -Xarch flags in a one-architecture build:\n${_commande}")
        endif()
    endforeach()
    message(STATUS "${cas}: instruction-set flags where they belong")
endforeach()
