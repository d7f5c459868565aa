# Mends the scale points of the choice parameters in the LV2 bundle's dsp.ttl.
#
# Run as a script after the framework's LV2 helper has written the bundle's Turtle files:
#   cmake -DTTL=<bundle>/dsp.ttl -P CorrigerLV2.cmake
#
# Why: this framework version writes a choice parameter's scale points with normalised values
# (0, 0.2, 0.4 … 1 for six items) while its lv2:minimum / lv2:maximum are item indices (0 … 5).
# A host that sets a parameter to the rdf:value of a labelled point therefore selects the wrong
# item ("Ping-Pong" → 1 → "Stereo"). For every parameter whose k scale points span exactly the
# integer range [min, max] (k − 1 = max − min), the i-th point gets min + i. Other parameters are
# left untouched. Running the script again changes nothing (the file is only rewritten when its
# text changes).

cmake_minimum_required(VERSION 3.22) # empty lines must stay list elements (CMP0007)

if(NOT DEFINED TTL)
    message(FATAL_ERROR "CorrigerLV2: pass -DTTL=<path to dsp.ttl>")
endif()
if(NOT EXISTS "${TTL}")
    message(FATAL_ERROR "CorrigerLV2: ${TTL} does not exist")
endif()

file(READ "${TTL}" _texte)

# Turtle is full of ';', '[' and ']', which CMake lists treat as separators and brackets, and a
# backslash before a separator escapes it. Swap those for control characters (never present in
# Turtle written by the framework), make a list of lines, and swap them back when writing.
string(ASCII 1 _pv)
string(ASCII 2 _co)
string(ASCII 3 _cf)
string(ASCII 4 _ob)
string(REPLACE "\\" "${_ob}" _texte "${_texte}")
string(REPLACE ";" "${_pv}" _texte "${_texte}")
string(REPLACE "[" "${_co}" _texte "${_texte}")
string(REPLACE "]" "${_cf}" _texte "${_texte}")
string(REPLACE "\n" ";" _lignes "${_texte}")

set(_nombre "[-+]?[0-9]+(\\.[0-9]*)?([eE][-+]?[0-9]+)?")

# Rewrites the collected block (lines _debut … _fin − 1) when it qualifies.
macro(_corriger_bloc)
    if(_parametre AND DEFINED _min AND DEFINED _max)
        list(LENGTH _points _k)
        if(_k GREATER_EQUAL 2 AND _min MATCHES "^[-+]?[0-9]+(\\.0*)?$" AND _max MATCHES "^[-+]?[0-9]+(\\.0*)?$")
            string(REGEX REPLACE "\\.0*$" "" _mini "${_min}")
            string(REGEX REPLACE "\\.0*$" "" _maxi "${_max}")
            string(REGEX REPLACE "^\\+" "" _mini "${_mini}")
            string(REGEX REPLACE "^\\+" "" _maxi "${_maxi}")
            math(EXPR _etendue "${_maxi} - (${_mini})")
            math(EXPR _kmoins1 "${_k} - 1")
            if(_etendue EQUAL _kmoins1)
                set(_i 0)
                foreach(_indice IN LISTS _points)
                    list(GET _lignes ${_indice} _point)
                    math(EXPR _valeur "${_mini} + ${_i}")
                    string(REGEX REPLACE "(rdf:value[ \t]+)${_nombre}" "\\1${_valeur}" _point "${_point}")
                    list(REMOVE_AT _lignes ${_indice})
                    list(INSERT _lignes ${_indice} "${_point}")
                    math(EXPR _i "${_i} + 1")
                endforeach()
            endif()
        endif()
    endif()
    set(_parametre FALSE)
    unset(_min)
    unset(_max)
    set(_points "")
endmacro()

# Top-level subjects start in column 0; their properties are indented. A subject's block runs to
# the next line in column 0 (or a blank line, or the end of the file).
set(_parametre FALSE)
set(_points "")
list(LENGTH _lignes _n)
set(_index 0)
foreach(_ligne IN LISTS _lignes)
    if(_ligne STREQUAL "" OR _ligne MATCHES "^[^ \t]")
        _corriger_bloc()
    endif()
    if(_ligne MATCHES "^[ \t]+a[ \t]+lv2:Parameter")
        set(_parametre TRUE)
    elseif(_ligne MATCHES "^[ \t]*lv2:minimum[ \t]+(${_nombre})")
        set(_min "${CMAKE_MATCH_1}")
    elseif(_ligne MATCHES "^[ \t]*lv2:maximum[ \t]+(${_nombre})")
        set(_max "${CMAKE_MATCH_1}")
    elseif(_ligne MATCHES "^[ \t]*rdf:value[ \t]+${_nombre}")
        list(APPEND _points ${_index})
    endif()
    math(EXPR _index "${_index} + 1")
endforeach()
_corriger_bloc()

string(REPLACE ";" "\n" _resultat "${_lignes}")
string(REPLACE "${_pv}" ";" _resultat "${_resultat}")
string(REPLACE "${_co}" "[" _resultat "${_resultat}")
string(REPLACE "${_cf}" "]" _resultat "${_resultat}")
string(REPLACE "${_ob}" "\\" _resultat "${_resultat}")

file(READ "${TTL}" _original)
if(NOT _resultat STREQUAL _original)
    file(WRITE "${TTL}" "${_resultat}")
    message(STATUS "CorrigerLV2: scale points of the choice parameters set to their item indices in ${TTL}")
endif()
