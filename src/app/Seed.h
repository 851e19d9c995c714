#pragma once
// A seed as a player types it (--seed N, or ?seed=N in the browser): a non-negative
// whole number in decimal that fits 64 bits, nothing before or after it.
#include <cerrno>
#include <cstdlib>

inline bool ParseSeed(const char* s, unsigned long long& out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(s, &end, 10);
  return errno == 0 && end && *end == 0 && s[0] != '-';
}
