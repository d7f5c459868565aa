# Embeds resources/decor.jpg as the byte array decorclair::donnees (and its size decorclair::taille).
set(_decor ${CMAKE_SOURCE_DIR}/resources/decor.jpg)
set(_decor_cpp ${CMAKE_BINARY_DIR}/generated/DecorClair.cpp)
if(EXISTS ${_decor})
    add_custom_command(OUTPUT ${_decor_cpp}
        COMMAND ${CMAKE_COMMAND} -DENTREE=${_decor} -DSORTIE=${_decor_cpp} -P ${CMAKE_SOURCE_DIR}/cmake/Embarquer.cmake
        DEPENDS ${_decor} ${CMAKE_SOURCE_DIR}/cmake/Embarquer.cmake
        COMMENT "Embedding the decor picture")
else()
    file(WRITE ${_decor_cpp} "#include <cstddef>\nnamespace decorclair { extern const unsigned char donnees[] = {0}; extern const std::size_t taille = 0; }\n")
endif()
target_sources(Vastelo PRIVATE ${_decor_cpp})
