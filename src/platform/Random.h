#pragma once
// The game's one uniform random generator. Seeded from the clock at start, or from
// --seed N, so that a shift can be played again exactly. The algorithm is our own
// (not the standard library's distributions) so every build draws the same numbers.
#include <cstdint>

class TRandom {
 public:
  explicit TRandom(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  void Randomize();                  // seed from the clock
  std::int32_t Random(std::int32_t range);  // uniform in 0 .. range-1; 0 when range <= 0

 private:
  std::uint32_t Next();
  std::uint64_t state_ = 0, inc_ = 0;
};
