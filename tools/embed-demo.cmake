# Writes the C++ source that carries the demo log inside the program, byte for byte,
# so that a copy of the game without its asset folder still has its demo. The build
# runs it whenever assets/demo.txt changes (tools/make-demo.py records that file):
#   cmake -DINPUT=assets/demo.txt -DOUTPUT=DemoLog.cpp -P tools/embed-demo.cmake
if(NOT INPUT OR NOT OUTPUT)
  message(FATAL_ERROR "embed-demo: give -DINPUT=<demo log> -DOUTPUT=<C++ source>")
endif()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes to a line of the source.
string(REPEAT "[0-9a-f]" 32 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
file(WRITE "${OUTPUT}"
"// Made from the demo log by tools/embed-demo.cmake at build time; edits are lost.
#include \"replay/DemoLog.h\"

namespace {
const char kDemoLog[] = {
    ${bytes}'\\0'};
}  // namespace

std::string_view BuiltInDemoLog() { return std::string_view(kDemoLog, ${size}); }
")
