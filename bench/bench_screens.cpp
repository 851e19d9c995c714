// (a) one timer event -- TGame.Tick and the window's paint -- in the busiest scene,
// and the two halves on their own; (b) the paint of every menu screen.
#include <stdexcept>

#include "BenchSupport.h"
#include "game/Game.h"
#include "testkit/BusyScene.h"
#include "sim/Radar.h"

namespace {

constexpr unsigned long long kSeed = 1;
// Ticks per rebuilt scene: every aircraft type moves at least once (the slowest
// moves every 40 ticks), and the scene stays as busy as it was built.
constexpr int kBatch = 40;

THeadlessGame& SharedGame() {
  static THeadlessGame game(kSeed);
  return game;
}

// The measured work, in functions of their own so that callgrind can count them
// alone (--toggle-collect='*BusyTicks*').
__attribute__((noinline)) void BusyTicks(THeadlessGame& g, bool paint) {
  for (int i = 0; i < kBatch; ++i) g.Tick(paint);
}

__attribute__((noinline)) void BusyPaints(THeadlessGame& g) {
  for (int i = 0; i < kBatch; ++i) g.Paint();
}

void Rebuild(THeadlessGame& g) {
  g.Restart(kSeed);
  MakeBusyScene(g);
}

void BM_BusyTickAndPaint(benchmark::State& state) {
  THeadlessGame& g = SharedGame();
  for (auto _ : state) {
    state.PauseTiming();
    Rebuild(g);
    state.ResumeTiming();
    BusyTicks(g, true);
  }
  state.counters["per_tick"] = PerItem(double(state.iterations()) * kBatch);
  state.counters["aircraft"] = g.Game().GetRadar()->AirplaneCount;
}
BENCHMARK(BM_BusyTickAndPaint)->Unit(benchmark::kMillisecond)->Apply(FixedIterations);

void BM_BusyTickOnly(benchmark::State& state) {
  THeadlessGame& g = SharedGame();
  for (auto _ : state) {
    state.PauseTiming();
    Rebuild(g);
    state.ResumeTiming();
    BusyTicks(g, false);
  }
  state.counters["per_tick"] = PerItem(double(state.iterations()) * kBatch);
}
// A batch of ticks alone takes far less time than rebuilding the scene does, so the
// iteration count is fixed rather than grown until the ticks add up to half a second.
BENCHMARK(BM_BusyTickOnly)->Unit(benchmark::kMicrosecond)->Iterations(200)->Apply(FixedIterations);

void BM_BusyPaintOnly(benchmark::State& state) {
  THeadlessGame& g = SharedGame();
  Rebuild(g);
  for (auto _ : state) BusyPaints(g);
  state.counters["per_paint"] = PerItem(double(state.iterations()) * kBatch);
}
BENCHMARK(BM_BusyPaintOnly)->Unit(benchmark::kMillisecond)->Apply(FixedIterations);

// ---- (b) menu screens ----

enum class TScreen { Title, MainMenu, JobOffers, Pause, ShiftEnd, Evaluation };

void ShowScreen(THeadlessGame& g, TScreen screen) {
  g.Restart(kSeed);
  TGame& game = g.Game();
  if (screen == TScreen::Title) return;
  game.SetState(gsMainMenu);
  if (screen == TScreen::MainMenu) return;
  if (screen == TScreen::JobOffers) {
    game.KeyPress('5');
    return;
  }
  if (!StartJob(game, "Atlanta", "Prime Time")) throw std::runtime_error("no Atlanta job");
  for (int i = 0; i < 600; ++i) g.Tick(false);
  if (screen == TScreen::Pause) {
    game.Cancel();
    return;
  }
  game.SetState(gsShiftEnd);
  if (screen == TScreen::Evaluation) game.Confirm();
}

void BM_MenuPaint(benchmark::State& state, TScreen screen) {
  THeadlessGame& g = SharedGame();
  ShowScreen(g, screen);
  for (auto _ : state) g.Paint();
  state.counters["state"] = g.Game().State();
}
BENCHMARK_CAPTURE(BM_MenuPaint, title, TScreen::Title)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MenuPaint, main_menu, TScreen::MainMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MenuPaint, job_offers, TScreen::JobOffers)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MenuPaint, pause, TScreen::Pause)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MenuPaint, shift_end, TScreen::ShiftEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MenuPaint, evaluation, TScreen::Evaluation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
