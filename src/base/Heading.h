#pragma once
#include <cstdint>
#include <string>

#include "base/Location.h"

// 0..7 in steps of 45 degrees clockwise, 0 = north.
using THeading = std::uint8_t;
// 0 none, 1 left (anticlockwise), 2 right (clockwise).
using TTurnDirection = std::uint8_t;

constexpr TTurnDirection tdNone = 0;
constexpr TTurnDirection tdLeft = 1;
constexpr TTurnDirection tdRight = 2;

struct THeadingStep {
  int dx;
  int dy;
};

// By the signs of the differences only; equal points raise "failure".
THeading DirectionTo(const TLocation& from, const TLocation& to);
THeading TurnLeft(THeading h);
THeading TurnRight(THeading h);
// Raises "No such turndirection implemented." for a direction outside 0..2.
THeading ApplyTurn(THeading h, TTurnDirection dir);
// The shorter way round; opposite headings turn right.
TTurnDirection ShortestTurn(THeading from, THeading to);
std::string HeadingText(THeading h);
THeadingStep HeadingStep(THeading h);
// A heading outside 0..7 is a range error.
void CheckHeading(int h);
