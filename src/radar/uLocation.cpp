#include "radar/uLocation.h"

#include <cmath>

#include "radar/Errors.h"

TLocation MakeLocation(std::int32_t x, std::int32_t y) { return TLocation{x, y}; }

bool SameLocation(const TLocation& a, const TLocation& b) { return a.x == b.x && a.y == b.y; }

std::int32_t Distance(const TLocation& a, const TLocation& b) {
  // Squares in floating point, so large differences cannot overflow before the root.
  const long double dx = static_cast<long double>(a.x) - b.x;
  const long double dy = static_cast<long double>(a.y) - b.y;
  const long double d = std::trunc(std::sqrt(dx * dx + dy * dy));
  if (d > 2147483647.0L) throw ERangeError();
  return static_cast<std::int32_t>(d);
}
