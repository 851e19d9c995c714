#pragma once
// The demo log, built into the program from assets/demo.txt (tools/embed-demo.cmake
// at build time): the attract-mode demo needs no asset folder. Re-recording the demo
// (tools/make-demo.py) rewrites that file, and the next build takes it in.
#include <string_view>

// The bytes of the file as they were at build time.
std::string_view BuiltInDemoLog();
