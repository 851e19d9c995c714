/*
 * Arithmetic on headings as numbers 0..7 that wrap at north, so left of 0 is 7 and right of 7 is
 * 0.
 */
#include "base/Heading.h"

#include <cstdio>

#include "base/Errors.h"

void CheckHeading(int h) {
  if (h < 0 || h > 7) throw ERangeError();
}

// A target 5 right and 1 down gives 3, the same as 1 right and 1 down.
THeading DirectionTo(const TLocation& from, const TLocation& to) {
  if (to.x > from.x) {
    if (to.y > from.y) return 3;
    if (to.y < from.y) return 1;
    return 2;
  }
  if (to.x < from.x) {
    if (to.y > from.y) return 5;
    if (to.y < from.y) return 7;
    return 6;
  }
  if (to.y > from.y) return 4;
  if (to.y < from.y) return 0;
  throw EGameError("failure");
}

THeading TurnLeft(THeading h) {
  CheckHeading(h);
  return h == 0 ? 7 : THeading(h - 1);
}

THeading TurnRight(THeading h) {
  CheckHeading(h);
  return h == 7 ? 0 : THeading(h + 1);
}

THeading ApplyTurn(THeading h, TTurnDirection dir) {
  switch (dir) {
    case tdNone:
      CheckHeading(h);
      return h;
    case tdLeft:
      return TurnLeft(h);
    case tdRight:
      return TurnRight(h);
    default:
      throw EGameError("No such turndirection implemented.");
  }
}

// Counts the steps each way: from 1 to 6 is 3 left and 5 right, so left. The checks also keep the
// loops finite, as a target above 7 would never be met.
TTurnDirection ShortestTurn(THeading from, THeading to) {
  CheckHeading(from);
  CheckHeading(to);
  if (from == to) return tdNone;
  int left = 0, right = 0;
  for (THeading h = from; h != to; h = TurnLeft(h)) ++left;
  for (THeading h = from; h != to; h = TurnRight(h)) ++right;
  return right > left ? tdLeft : tdRight;
}

std::string HeadingText(THeading h) {
  CheckHeading(h);
  if (h == 0) return "360";
  char buf[8];
  std::snprintf(buf, sizeof buf, "%3.3d", h * 45);
  return buf;
}

THeadingStep HeadingStep(THeading h) {
  // y grows downwards, so north is -1.
  static const THeadingStep steps[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  CheckHeading(h);
  return steps[h];
}
