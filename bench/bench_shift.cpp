// (c) a whole Prime Time shift (15 minutes of game time, 9000 ticks) run headless,
// with the window's paint after every tick and without any paint, on every map
// that offers one, played by the autopilot (pilot:1) -- the same run as
// `tarmivo-bench MAP LEVEL` -- and, for New York, by nobody (pilot:0):
// the traffic schedule alone, a figure that does not move with the autopilot.
#include <stdexcept>
#include <string>

#include "BenchSupport.h"
#include "game/Game.h"
#include "testkit/HeadlessGame.h"

namespace {

constexpr unsigned long long kSeed = 1;
const char* const kMaps[] = {"Atlanta", "Denver", "Dallas", "New York", "Washington"};

THeadlessGame& SharedGame() {
  static THeadlessGame game(kSeed);
  return game;
}

// The measured work (callgrind: --toggle-collect='*WholeShift*').
__attribute__((noinline)) TShiftRun WholeShift(THeadlessGame& g, bool paint, bool pilot) {
  return RunShift(g, paint, pilot ? ShiftController() : nullptr);
}

void BM_Shift(benchmark::State& state) {
  const char* map = kMaps[state.range(0)];
  const bool paint = state.range(1) != 0;
  const bool pilot = state.range(2) != 0;
  state.SetLabel(std::string(map) + (paint ? ", paint every tick, " : ", no paint, ") +
                 (pilot ? ShiftControllerName() : "no controller"));
  THeadlessGame& g = SharedGame();
  TShiftRun run;
  for (auto _ : state) {
    state.PauseTiming();
    g.Restart(kSeed);
    std::string why;
    if (!StartJob(g.Game(), map, "Prime Time", &why)) throw std::runtime_error(why);
    state.ResumeTiming();
    run = WholeShift(g, paint, pilot);
  }
  if (!run.Ended) state.SkipWithError("the shift did not end");
  state.counters["ticks"] = run.Ticks;
  state.counters["per_tick"] = PerItem(double(state.iterations()) * run.Ticks);
}
BENCHMARK(BM_Shift)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 0}, {1}})
    ->Args({3, 1, 0})
    ->Args({3, 0, 0})
    ->ArgNames({"map", "paint", "pilot"})
    ->Unit(benchmark::kMillisecond)
    ->Apply(FixedIterations);

}  // namespace

BENCHMARK_MAIN();
