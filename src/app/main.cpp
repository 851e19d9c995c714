// Program start: colours first, then the window (or the headless driver).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "Version.h"
#include "headless/ScriptDriver.h"
#include "platform/Assets.h"
#include "ui/uConst.h"
#ifdef TARMIVO_HAVE_SDL
#include "platform/sdl/SdlWindow.h"
#endif

namespace {

// The caller picks the stream: a requested --help goes to standard output, while the text after an
// unknown option goes to standard error with the complaint.
void Usage(std::FILE* f) {
  std::fprintf(f,
               "Usage: tarmivo [--seed N] [--headless [--script FILE]]\n"
               "  --seed N         seed the random generator (the same seed and keys replay a shift exactly)\n"
               "  --headless       run without a window, reading driver commands (docs/headless.md)\n"
               "  --script FILE    read the driver commands from FILE instead of standard input\n"
               "  --version        print the version\n");
}

// Accepts s only if the whole of it is one decimal number that fits: "12x" fails because parsing
// stops at the x. When false comes back, out may already have been overwritten.
bool ParseSeed(const char* s, unsigned long long& out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so an older error would
  // otherwise reject a good seed.
  errno = 0;
  out = std::strtoull(s, &end, 10);
  // strtoull takes a minus sign and wraps the value, turning "-1" into 18446744073709551615, hence
  // the test of the first character.
  return errno == 0 && end && *end == 0 && s[0] != '-';
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  std::string script;
  THeadlessOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--headless") {
      headless = true;
    } else if (a == "--script" && i + 1 < argc) {
      // The increment consumes the value, so the loop does not read it as an option. With no value
      // following, --script ends up in the unknown option branch.
      script = argv[++i];
    } else if (a == "--seed" && i + 1 < argc) {
      unsigned long long n;
      if (!ParseSeed(argv[++i], n)) {
        std::fprintf(stderr, "tarmivo: --seed needs a non-negative whole number\n");
        return 2;
      }
      options.seed = n;
    } else if (a == "--version") {
      const std::string assets = Platform::FindAssetFolder();
      std::printf("tarmivo %s\nassets: %s\n", TARMIVO_VERSION, assets.empty() ? "(none found)" : assets.c_str());
      return 0;
    } else if (a == "--help" || a == "-h") {
      Usage(stdout);
      return 0;
    } else {
      std::fprintf(stderr, "tarmivo: unknown option '%s'\n", a.c_str());
      Usage(stderr);
      return 2;
    }
  }

  InitColourScheme();

  if (headless) {
    if (script.empty()) return RunHeadless(std::cin, std::cout, std::cerr, options);
    std::ifstream in(script);
    if (!in) {
      std::fprintf(stderr, "tarmivo: cannot open script '%s': %s\n", script.c_str(), std::strerror(errno));
      return 2;
    }
    return RunHeadless(in, std::cout, std::cerr, options);
  }
#ifdef TARMIVO_HAVE_SDL
  TWindowOptions w;
  w.seed = options.seed;
  return RunSdlWindow(w);
#else
  // Exit code 1 sets this apart from the 2 returned for bad arguments or an unreadable script.
  std::fprintf(stderr, "tarmivo: this build has no window; run with --headless (see docs/headless.md)\n");
  return 1;
#endif
}
