// Preloaded into the game by bench/first-picture.py: notes the moment the window's
// first picture goes to the display. SDL_UpdateWindowSurface is the window's only
// present; the first call writes the monotonic clock, in nanoseconds, to the file
// descriptor named by TARMIVO_FIRST_PRESENT_FD and passes every call on unchanged.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int SDL_UpdateWindowSurface(void* window) {
  using Update = int (*)(void*);
  static Update real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
  const int result = real ? real(window) : -1;
  static bool told = false;
  if (!told) {
    told = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* fd = std::getenv("TARMIVO_FIRST_PRESENT_FD")) {
      char line[32];
      const int n = std::snprintf(line, sizeof line, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
      if (n > 0 && write(std::atoi(fd), line, size_t(n)) < 0) std::perror("first present");
    }
  }
  return result;
}
