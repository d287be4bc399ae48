# cmake -DIN=<bmp> -DOUT=<cpp> -P EmbedIcon.cmake
# Writes the icon's bytes as a C++ array (empty when the file does not exist). The output is
# replaced only when its text changes, so an unchanged icon relinks nothing.
set(bytes "")
set(size 0)
if(EXISTS "${IN}")
  file(READ "${IN}" hex HEX)
  string(LENGTH "${hex}" n)
  math(EXPR size "${n} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
endif()
set(text "// Generated from the build's MAINICON.bmp; do not edit.\n")
string(APPEND text "extern const unsigned char kMainIcon[] = {\n  ${bytes}0};\n")
string(APPEND text "extern const unsigned long kMainIconSize = ${size};\n")
file(WRITE "${OUT}.tmp" "${text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
