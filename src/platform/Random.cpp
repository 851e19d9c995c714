/*
 * Draws repeatable pseudo-random numbers: Seed sets state_ and inc_, Next advances the state, and
 * Random scales its output into a range.
 */
#include "platform/Random.h"

#include <chrono>

// PCG32 (XSH RR): small, fast and of good quality.
void TRandom::Seed(std::uint64_t seed) {
  state_ = 0;
  inc_ = (0xda3e39cb94b95bdbULL << 1u) | 1u;
  Next();
  state_ += seed;
  Next();
}

void TRandom::Randomize() {
  Seed(std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
}

std::uint32_t TRandom::Next() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const std::uint32_t xorshifted = std::uint32_t(((old >> 18u) ^ old) >> 27u);
  const std::uint32_t rot = std::uint32_t(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

std::int32_t TRandom::Random(std::int32_t range) {
  if (range <= 0) return 0;
  // Rejection keeps the draw exactly uniform.
  const std::uint32_t r = std::uint32_t(range);
  // This equals 2^32 mod r. For r = 6 it is 4, so a product whose low 32 bits are 0 to 3 is drawn
  // again.
  const std::uint32_t limit = std::uint32_t(-r) % r;
  for (;;) {
    const std::uint64_t m = std::uint64_t(Next()) * r;
    if (std::uint32_t(m) >= limit) return std::int32_t(m >> 32);
  }
}
