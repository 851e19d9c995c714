#pragma once
// Shared bits of the benchmark programs.
#include <benchmark/benchmark.h>

#include <cstdlib>

// Under callgrind two runs must do the same work: BENCH_ITERATIONS=N fixes the
// iteration count of every benchmark registered with ->Apply(FixedIterations).
inline void FixedIterations(benchmark::internal::Benchmark* b) {
  if (const char* n = std::getenv("BENCH_ITERATIONS")) b->Iterations(std::atoll(n));
}

// Time per item (per tick, per paint) as a counter next to the time per iteration.
inline benchmark::Counter PerItem(double items) {
  return benchmark::Counter(items, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
