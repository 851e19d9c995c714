/*
 * Checks the small value types that positions and time are built on: headings, altitudes,
 * locations and the clock text. The functions are free and keep no state, so each case is just
 * input and expected result. Out-of-range input must raise ERangeError, while an unknown turn or a
 * direction between equal places raises EGameError with a fixed text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "sim/Clock.h"
#include "base/Errors.h"
#include "base/Altitude.h"
#include "base/Heading.h"
#include "base/Location.h"

// Headings count 0 to 7 clockwise in steps of 45 degrees, so 7 and 0 are neighbours.
TEST(Heading, TurnsWrapAround) {
  EXPECT_EQ(TurnLeft(0), 7);
  EXPECT_EQ(TurnRight(7), 0);
  EXPECT_EQ(TurnLeft(5), 4);
  EXPECT_EQ(TurnRight(2), 3);
  EXPECT_EQ(ApplyTurn(3, tdNone), 3);
  EXPECT_EQ(ApplyTurn(0, tdLeft), 7);
  EXPECT_EQ(ApplyTurn(7, tdRight), 0);
}

TEST(Heading, ApplyTurnRejectsUnknownDirection) {
  try {
    ApplyTurn(3, 3);
    FAIL() << "no exception";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "No such turndirection implemented.");
  }
}

// The clockwise difference modulo 8 decides: 0 is no turn, 1 to 4 go right, 5 to 7 left. From 6 to
// 1 it is 3, so right; from 1 to 6 it is 5, so left.
TEST(Heading, ShortestTurnTieGoesRight) {
  struct Case {
    THeading from, to;
    TTurnDirection want;
  } cases[] = {{0, 4, tdRight}, {2, 6, tdRight}, {0, 7, tdLeft}, {0, 1, tdRight}, {5, 5, tdNone},
               {1, 6, tdLeft},  {6, 1, tdRight}, {4, 0, tdRight}, {7, 0, tdRight}, {3, 0, tdLeft}};
  for (const auto& c : cases) EXPECT_EQ(ShortestTurn(c.from, c.to), c.want) << int(c.from) << "->" << int(c.to);
}

// Distances do not weigh in: (-3, -300) is almost straight up, yet gives 7 and not 0, because both
// signs are negative.
TEST(Heading, DirectionToBySignsOnly) {
  struct Case {
    TLocation from, to;
    THeading want;
  } cases[] = {{{0, 0}, {30, 20}, 3}, {{0, 0}, {0, -20}, 0}, {{0, 0}, {30, -1}, 1}, {{0, 0}, {5, 0}, 2},
               {{0, 0}, {0, 9}, 4},   {{0, 0}, {-1, 9}, 5},  {{0, 0}, {-8, 0}, 6}, {{0, 0}, {-3, -300}, 7}};
  for (const auto& c : cases) EXPECT_EQ(DirectionTo(c.from, c.to), c.want);
  try {
    // Equal places have no direction, so callers must rule that case out first.
    DirectionTo({0, 0}, {0, 0});
    FAIL() << "no exception";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "failure");
  }
}

TEST(Heading, TextsAndSteps) {
  // North reads 360, not 000; the other texts are padded to three digits.
  EXPECT_EQ(HeadingText(0), "360");
  EXPECT_EQ(HeadingText(1), "045");
  EXPECT_EQ(HeadingText(6), "270");
  EXPECT_EQ(HeadingText(2), "090");
  // y grows downwards, so heading 0 steps by -1 in y.
  const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  for (int h = 0; h < 8; ++h) {
    EXPECT_EQ(HeadingStep(THeading(h)).dx, dx[h]);
    EXPECT_EQ(HeadingStep(THeading(h)).dy, dy[h]);
  }
}

TEST(Heading, OutOfRangeIsARangeError) {
  EXPECT_THROW(HeadingText(8), ERangeError);
  EXPECT_THROW(TurnLeft(9), ERangeError);
  EXPECT_THROW(HeadingStep(200), ERangeError);
  EXPECT_THROW(ShortestTurn(0, 8), ERangeError);
}

TEST(Altitude, StepsClampAndFeet) {
  // The ends 0 and 5 are valid and hold their value when stepped past; a level outside them, such
  // as 7, throws instead of being clamped.
  EXPECT_EQ(AltitudeUp(5), 5);
  EXPECT_EQ(AltitudeUp(2), 3);
  EXPECT_EQ(AltitudeDown(0), 0);
  EXPECT_EQ(AltitudeDown(4), 3);
  EXPECT_EQ(AltitudeText(3), "3000");
  EXPECT_EQ(AltitudeText(0), "0");
  EXPECT_EQ(AltitudeToFeet(5), 5000);
  EXPECT_THROW(AltitudeToFeet(6), ERangeError);
  EXPECT_THROW(AltitudeUp(7), ERangeError);
}

TEST(Location, DistanceTruncates) {
  EXPECT_EQ(Distance({0, 0}, {30, 40}), 50);
  // The root of 18 is about 4.24, and the fraction is dropped.
  EXPECT_EQ(Distance({0, 0}, {3, 3}), 4);
  EXPECT_EQ(Distance({0, 0}, {60, 0}), 60);
  EXPECT_EQ(Distance({10, 10}, {10, 10}), 0);
  // Large differences square in floating point and do not overflow first.
  EXPECT_EQ(Distance({-1000000000, 0}, {1000000000, 0}), 2000000000);
  // Both differences are 4294967294, so the distance is about 6.07 thousand million, too large for
  // the 32-bit result.
  EXPECT_THROW(Distance({-2147483647, -2147483647}, {2147483647, 2147483647}), ERangeError);
  EXPECT_TRUE(SameLocation(MakeLocation(3, 4), TLocation{3, 4}));
  EXPECT_FALSE(SameLocation(MakeLocation(3, 4), TLocation{4, 3}));
  // A default location is (-1, -1), not the origin.
  EXPECT_TRUE(SameLocation(TLocation{}, TLocation{-1, -1}));
}

// The integer root used for short distances must agree with the truncated long
// double root everywhere: around every perfect square, at the edge of the integer
// path and on a spread of vectors.
TEST(Location, DistanceIntegerRootMatchesFloatingRoot) {
  // The squares are summed in 64 bits; the largest vectors here, about 1.5 million each way, stay
  // far below that limit.
  auto reference = [](std::int64_t dx, std::int64_t dy) {
    return static_cast<std::int32_t>(std::trunc(std::sqrt(static_cast<long double>(dx * dx + dy * dy))));
  };
  std::vector<std::pair<std::int64_t, std::int64_t>> cases;
  for (std::int64_t k : {1LL, 2LL, 59LL, 60LL, 61LL, 1000LL, 46340LL, 1048575LL})
    for (std::int64_t d = -1; d <= 1; ++d) cases.push_back({k + d, 0}), cases.push_back({k, k + d});
  for (std::int64_t e : {(1LL << 20) - 1, 1LL << 20, (1LL << 20) + 1})
    cases.push_back({e, e}), cases.push_back({-e, 7}), cases.push_back({3, -e});
  // A fixed seed gives the same vectors on every run, so a failure can be repeated. The unsigned
  // product wraps modulo 2^64 by definition.
  std::uint64_t s = 12345;
  for (int i = 0; i < 20000; ++i) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    // Takes 24 bits for each coordinate, from separate parts of s, and maps them to -1500000 to
    // 1499999. The lowest bits are left out, as they repeat quickly in such a generator.
    const std::int64_t dx = std::int64_t(s >> 40) % 3000000 - 1500000;
    const std::int64_t dy = std::int64_t((s >> 16) & 0xFFFFFF) % 3000000 - 1500000;
    cases.push_back({dx, dy});
  }
  for (const auto& [dx, dy] : cases)
    ASSERT_EQ(Distance({0, 0}, {std::int32_t(dx), std::int32_t(dy)}), reference(dx, dy)) << dx << ", " << dy;
}

TEST(Clock, FormatsHoursMinutesSeconds) {
  // The clock counts tenths of a second: 66000 is 6600 seconds, or 1:50 hours. Started seconds are
  // cut off, so 36009 still reads 01:00:00, and a full day wraps to zero.
  EXPECT_EQ(FormatClock(0), "00:00:00");
  EXPECT_EQ(FormatClock(66000), "01:50:00");
  EXPECT_EQ(FormatClock(36009), "01:00:00");
  EXPECT_EQ(FormatClock(24 * 36000), "00:00:00");
  EXPECT_EQ(FormatClock(6001), "00:10:00");
  EXPECT_EQ(FormatClock(639000 + 599), "17:45:59");
  EXPECT_THROW(FormatClock(-1), ERangeError);
}
