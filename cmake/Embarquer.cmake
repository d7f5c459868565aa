# cmake -DENTREE=file -DSORTIE=file.cpp -P Embarquer.cmake: writes the bytes of ENTREE as a C++ array.
file(READ ${ENTREE} _hex HEX)
string(LENGTH "${_hex}" _n)
math(EXPR _octets "${_n} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _tableau "${_hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" _tableau "${_tableau}")
file(WRITE ${SORTIE} "// Generated from ${ENTREE}; do not edit.\n#include <cstddef>\nnamespace decorclair\n{\nextern const unsigned char donnees[] = {\n${_tableau}\n};\nextern const std::size_t taille = ${_octets};\n}\n")
