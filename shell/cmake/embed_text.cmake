# Turns a text file into a C++ source defining `vindra::platform::kBridgeScript`.
file(READ "${INPUT}" CONTENT HEX)
string(LENGTH "${CONTENT}" HEX_LENGTH)
math(EXPR BYTE_COUNT "${HEX_LENGTH} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," BYTES "${CONTENT}")
file(WRITE "${OUTPUT}.tmp"
  "#include <string_view>\nnamespace vindra::platform {\nstatic const char kBridgeScriptBytes[] = {${BYTES} 0};\n"
  "extern const std::string_view kBridgeScript(kBridgeScriptBytes, ${BYTE_COUNT});\n}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
