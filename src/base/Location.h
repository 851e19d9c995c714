#pragma once
#include <cstdint>

// A point in grid cells or in scope units; (-1, -1) means no location yet.
struct TLocation {
  std::int32_t x = -1;
  std::int32_t y = -1;
};

TLocation MakeLocation(std::int32_t x, std::int32_t y);
bool SameLocation(const TLocation& a, const TLocation& b);
// Euclidean distance truncated toward zero; a result beyond 32 bits is a range error.
std::int32_t Distance(const TLocation& a, const TLocation& b);
