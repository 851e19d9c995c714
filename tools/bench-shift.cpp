// tarmivo-bench MAP LEVEL [--seed N]: a whole shift of the job played by the autopilot
// as fast as the machine goes, painted every tick and then not painted; prints ticks
// per second, wall and processor time, and how the shift went (bench/README.md).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "testkit/BenchShift.h"
#include "ui/Colours.h"

int main(int argc, char** argv) {
  std::string map, level;
  unsigned long long seed = 1;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seed") {
      char* end = nullptr;
      errno = 0;
      if (i + 1 >= argc || argv[i + 1][0] == '-' || (seed = std::strtoull(argv[i + 1], &end, 10), errno) ||
          *end) {
        std::fprintf(stderr, "tarmivo-bench: --seed needs a non-negative whole number\n");
        return 2;
      }
      ++i;
    } else if (positional == 0) {
      map = a, ++positional;
    } else if (positional == 1) {
      level = a, ++positional;
    } else {
      positional = 3;
    }
  }
  if (positional != 2) {
    std::fprintf(stderr, "Usage: tarmivo-bench MAP LEVEL [--seed N]   (e.g. \"New York\" \"Prime Time\")\n");
    return 2;
  }
  InitColourScheme();
  return RunBenchShift(map, level, seed, std::cout, std::cerr);
}
