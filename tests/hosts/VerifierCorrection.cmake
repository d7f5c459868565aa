# Runs the LV2 Turtle correction on a fixture twice and compares with the expected text.
# cmake -DSCRIPT=<CorrigerLV2.cmake> -DENTREE=<before> -DATTENDU=<expected> -DTRAVAIL=<folder> -P ...
cmake_minimum_required(VERSION 3.22)

file(MAKE_DIRECTORY "${TRAVAIL}")
configure_file("${ENTREE}" "${TRAVAIL}/dsp.ttl" COPYONLY)
file(READ "${ATTENDU}" _attendu)

foreach(_passe IN ITEMS 1 2)
    execute_process(COMMAND "${CMAKE_COMMAND}" -DTTL=${TRAVAIL}/dsp.ttl -P "${SCRIPT}" RESULT_VARIABLE _code)
    if(NOT _code EQUAL 0)
        message(FATAL_ERROR "pass ${_passe}: the correction failed (${_code})")
    endif()
    file(READ "${TRAVAIL}/dsp.ttl" _obtenu)
    if(NOT _obtenu STREQUAL _attendu)
        execute_process(COMMAND diff -u "${ATTENDU}" "${TRAVAIL}/dsp.ttl")
        message(FATAL_ERROR "pass ${_passe}: ${TRAVAIL}/dsp.ttl differs from ${ATTENDU}")
    endif()
endforeach()
message(STATUS "corrected as expected, and unchanged by a second run")
