# Turns a text file INPUT into a C++ source OUTPUT defining
# `extern const std::string_view NAME` in NAMESPACE.
file(READ "${INPUT}" CONTENT HEX)
string(LENGTH "${CONTENT}" HEX_LENGTH)
math(EXPR BYTE_COUNT "${HEX_LENGTH} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," BYTES "${CONTENT}")
file(WRITE "${OUTPUT}.tmp"
  "#include <string_view>\nnamespace ${NAMESPACE} {\nstatic const char ${NAME}Bytes[] = {${BYTES} 0};\n"
  "extern const std::string_view ${NAME}(${NAME}Bytes, ${BYTE_COUNT});\n}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
