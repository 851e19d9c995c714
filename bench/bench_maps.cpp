// (d) building each map's radar: its objects, flight plans and the background
// picture drawn once (the radar's constructor), and freeing it again.
#include <memory>

#include "BenchSupport.h"
#include "sim/MapRegistry.h"
#include "sim/Radar.h"
#include "ui/Colours.h"

namespace {

const char* const kMaps[] = {"Atlanta", "Denver", "Dallas", "New York", "Washington", "London"};

void BM_BuildMap(benchmark::State& state) {
  const char* name = kMaps[state.range(0)];
  state.SetLabel(name);
  SetC64Colours();
  for (auto _ : state) {
    std::unique_ptr<TRadar> radar = CreateMapByName(name);
    benchmark::DoNotOptimize(radar->BackgroundPicture.Pixels());
  }
}
BENCHMARK(BM_BuildMap)->DenseRange(0, 5)->ArgName("map")->Unit(benchmark::kMicrosecond)->Apply(FixedIterations);

}  // namespace

BENCHMARK_MAIN();
