# cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=symbol -P embed-file.cmake
# writes file.cpp defining
#   extern const unsigned char NAME[];  extern const unsigned long NAME_size;
# with the input's bytes, so that a data file is part of the program itself
# on every platform, without a path to find at run time. Bytes, not a string
# literal: no compiler's character set or literal length limit comes in.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Line breaks every 32 bytes keep the generated file readable by tools.
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Made by cmake/embed-file.cmake from ${INPUT}; not to be edited.\n"
  "extern const unsigned char ${NAME}[];\n"
  "extern const unsigned long ${NAME}_size;\n"
  "const unsigned char ${NAME}[] = {\n${bytes}0x00};\n"
  "const unsigned long ${NAME}_size = ${size};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
