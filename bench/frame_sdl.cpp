// (f) the window's frame: the 650 x 560 client picture uploaded to the window and
// presented, the same steps as the game window's Show (a surface over the picture's
// pixels, one blit into the window surface, the surface update). Needs a display;
// bench/run-window-bench.sh runs it under Xvfb.
//
// The window surface is made twice: as the game makes it (SDL told to use a plain
// software framebuffer) and with SDL's default, for comparison.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "BenchSupport.h"
#include "testkit/BusyScene.h"

namespace {

// The picture a busy shift shows, so the upload moves realistic pixels.
const TCanvas& BusyPicture() {
  static TCanvas picture = [] {
    THeadlessGame g(1, false);
    MakeBusyScene(g);
    return g.Canvas();
  }();
  return picture;
}

struct TWindow {
  explicit TWindow(bool softwareFramebuffer) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, softwareFramebuffer ? "0" : "1");
    window = SDL_CreateWindow("frame bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 650, 560,
                              SDL_WINDOW_SHOWN);
  }
  ~TWindow() {
    if (window) SDL_DestroyWindow(window);
  }
  SDL_Window* window = nullptr;
};

// The window's Show.
__attribute__((noinline)) void Show(SDL_Window* window, const TCanvas& canvas) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s) return;
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<TColor*>(canvas.Pixels()), canvas.Width(),
                                                        canvas.Height(), 32, canvas.Width() * 4,
                                                        SDL_PIXELFORMAT_XBGR8888);
  if (src) {
    SDL_BlitSurface(src, nullptr, s, nullptr);
    SDL_FreeSurface(src);
  }
  SDL_UpdateWindowSurface(window);
}

void PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
}

void BM_Frame(benchmark::State& state) {
  const bool software = state.range(0) != 0;
  const TCanvas& picture = BusyPicture();
  TWindow w(software);
  if (!w.window) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  PumpEvents();
  Show(w.window, picture);  // the window surface is made on the first frame
  state.SetLabel(software ? "software framebuffer (the game's)" : "SDL default framebuffer");
  int frames = 0;
  for (auto _ : state) {
    Show(w.window, picture);
    if (++frames % 64 == 0) {
      state.PauseTiming();
      PumpEvents();  // as the window's loop does between frames
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_Frame)->Arg(1)->Arg(0)->ArgName("software")->Unit(benchmark::kMicrosecond)->Apply(FixedIterations);

// The upload alone: the blit of the picture into the window surface.
void BM_Upload(benchmark::State& state) {
  const TCanvas& picture = BusyPicture();
  TWindow w(true);
  SDL_Surface* s = w.window ? SDL_GetWindowSurface(w.window) : nullptr;
  if (!s) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  for (auto _ : state) {
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<TColor*>(picture.Pixels()), picture.Width(),
                                                          picture.Height(), 32, picture.Width() * 4,
                                                          SDL_PIXELFORMAT_XBGR8888);
    SDL_BlitSurface(src, nullptr, s, nullptr);
    SDL_FreeSurface(src);
  }
  char format[64];
  std::snprintf(format, sizeof format, "window surface %s", SDL_GetPixelFormatName(s->format->format));
  state.SetLabel(format);
}
BENCHMARK(BM_Upload)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "frame_sdl: %s (run it under Xvfb: bench/run-window-bench.sh)\n", SDL_GetError());
    return 77;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
    std::fprintf(stderr, "frame_sdl: no display (video driver %s)\n", driver);
    SDL_Quit();
    return 77;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("video driver", driver ? driver : "?");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
