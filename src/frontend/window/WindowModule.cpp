#include "frontend/window/WindowModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

int RunWindowModule(const std::vector<std::string>& candidates, const TWindowOptions& options) {
  for (const std::string& path : candidates) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    // RTLD_NOW: a module that does not fit this program fails here, with a message,
    // rather than at the first call that needs a missing symbol.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      std::fprintf(stderr, "tarmivo: cannot open the game window: %s\n", dlerror());
      return 1;
    }
    using TEntry = int (*)(const TWindowOptions*);
    auto entry = reinterpret_cast<TEntry>(dlsym(module, WindowModuleEntry));
    if (!entry) {
      std::fprintf(stderr, "tarmivo: cannot open the game window: %s has no entry point %s\n", path.c_str(),
                   WindowModuleEntry);
      dlclose(module);
      return 1;
    }
    // The module stays loaded to the end: its threads and exit handlers may run until
    // the program ends.
    return entry(&options);
  }
  std::fprintf(stderr, "tarmivo: cannot open the game window: its module is missing (looked for");
  for (const std::string& path : candidates) std::fprintf(stderr, " %s", path.c_str());
  std::fprintf(stderr, "); run 'tarmivo --headless' to play without one (see docs/headless.md)\n");
  return 1;
}
