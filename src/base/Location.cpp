#include "base/Location.h"

#include <cmath>

#include "base/Errors.h"

TLocation MakeLocation(std::int32_t x, std::int32_t y) { return TLocation{x, y}; }

bool SameLocation(const TLocation& a, const TLocation& b) { return a.x == b.x && a.y == b.y; }

std::int32_t Distance(const TLocation& a, const TLocation& b) {
  // Every distance on the scope is small: there the whole root is found in integers,
  // which gives exactly what the long double root below gives (below 2^20 a root
  // cannot round up to the next whole number) at a fraction of its cost.
  const std::int64_t ix = std::int64_t(a.x) - b.x;
  const std::int64_t iy = std::int64_t(a.y) - b.y;
  if (ix > -(1 << 20) && ix < (1 << 20) && iy > -(1 << 20) && iy < (1 << 20)) {
    const std::int64_t d2 = ix * ix + iy * iy;
    auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(d2)));
    while (r * r > d2) --r;
    while ((r + 1) * (r + 1) <= d2) ++r;
    return static_cast<std::int32_t>(r);
  }
  // Squares in floating point, so large differences cannot overflow before the root.
  const long double dx = static_cast<long double>(a.x) - b.x;
  const long double dy = static_cast<long double>(a.y) - b.y;
  const long double d = std::trunc(std::sqrt(dx * dx + dy * dy));
  if (d > 2147483647.0L) throw ERangeError();
  return static_cast<std::int32_t>(d);
}
