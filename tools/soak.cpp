// tarmivo-soak: whole shifts of every job played by the autopilot under a random
// key-presser, each through its evaluation, instant replay, saving and replay from
// disk, and one long shift that watches the heap. tarmivo-soak --help lists the
// options; tools/soak-long.sh runs the long soak under the sanitizers.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "testkit/Soak.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The saved replays and the career file land in a folder of the run's own.
  std::string scratch = (std::filesystem::temp_directory_path() / "tarmivo-soak-XXXXXX").string();
  if (!mkdtemp(scratch.data())) {
    std::cerr << "tarmivo-soak: cannot make a temporary folder\n";
    return 1;
  }
  const int status = RunSoak(args, scratch, std::cout, std::cerr);
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  return status;
}
