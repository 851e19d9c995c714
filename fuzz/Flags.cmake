# Included by the top-level CMakeLists.txt before any target when TARMIVO_FUZZ is on:
# the whole game is built with libFuzzer's coverage hooks, AddressSanitizer and
# UndefinedBehaviorSanitizer, so that the fuzzers see into every part they reach.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TARMIVO_FUZZ needs clang: configure a separate folder with CC=clang CXX=clang++ "
                      "(tools/fuzz-ci.sh does)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
# The simulation runs thousands of ticks per input; tracing every comparison in it
# would cost half the speed and tells the fuzzer little about the files it reads.
# Its code keeps the coverage counters. The dynamic-type check on every member call
# is a fifth of a whole-shift replay; the sanitizer test suite keeps it on for all
# of this code, on the same kinds of logs.
file(GLOB_RECURSE FUZZ_SIMULATION_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/sim/*.cpp
     ${CMAKE_SOURCE_DIR}/src/base/Heading.cpp ${CMAKE_SOURCE_DIR}/src/base/Altitude.cpp
     ${CMAKE_SOURCE_DIR}/src/base/Location.cpp ${CMAKE_SOURCE_DIR}/src/sound/*.cpp
     ${CMAKE_SOURCE_DIR}/src/ui/BlockFont.cpp)
set_source_files_properties(${FUZZ_SIMULATION_SOURCES} PROPERTIES COMPILE_OPTIONS "-fno-sanitize-coverage=trace-cmp;-fno-sanitize=vptr")
# The pixel loops of the bitmap fill and copy whole pictures several times a paint:
# with a coverage counter and sanitizer checks on every pixel, painting alone would
# take a millisecond a tick and leave the fuzzers a few inputs a second. The loops
# clip to the picture before they write (the unit tests run them under
# both sanitizers); here they are built without coverage and sanitizers.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/base/Bitmap.cpp PROPERTIES COMPILE_OPTIONS
                            "-fno-sanitize=fuzzer-no-link,address,undefined")
