// Where the picture goes in a window of any size, and the window's first size.
#include <gtest/gtest.h>

#include "frontend/window/Placement.h"

namespace {

constexpr int PW = 650, PH = 560;

TEST(WindowPlacement, TheLargestSharpScaleThatFitsCentredOnBlack) {
  const struct {
    int w, h;
    TPicturePlace expected;
  } cases[] = {
      {650, 560, {0, 0, 650, 560}},          // the picture's own size
      {1000, 700, {175, 70, 650, 560}},      // 1.5 would be 840 high: scale 1
      {975, 840, {0, 0, 975, 840}},          // 1.5 exactly
      {1920, 1080, {472, 120, 975, 840}},    // fullscreen on a common display: 1.5
      {1280, 800, {315, 120, 650, 560}},     // a handheld's screen: 1.5 would be 840 high
      {1300, 1120, {0, 0, 1300, 1120}},      // 2
      {3840, 2160, {782, 100, 2275, 1960}},  // 4K: 3.5
      {600, 560, {0, 22, 600, 516}},         // too narrow even for 1: scaled down to fit
      {325, 280, {0, 0, 325, 280}},          // half size
  };
  for (const auto& c : cases) {
    const TPicturePlace p = PlacePicture(PW, PH, c.w, c.h);
    EXPECT_EQ(p.X, c.expected.X) << c.w << "x" << c.h;
    EXPECT_EQ(p.Y, c.expected.Y) << c.w << "x" << c.h;
    EXPECT_EQ(p.W, c.expected.W) << c.w << "x" << c.h;
    EXPECT_EQ(p.H, c.expected.H) << c.w << "x" << c.h;
  }
}

TEST(WindowPlacement, FirstWindowSize) {
  const struct {
    int usableW, usableH, requested, halfSteps;
    bool reduced;
  } cases[] = {
      {1920, 1080, 0, 3, false},  // 975 x 840: 2 x 560 would not fit under a panel
      {1920, 1050, 0, 3, false},
      {1280, 1024, 0, 3, false},  // 975 x 840 still leaves a tenth free
      {1024, 768, 0, 2, false},   // 840 would leave less than a tenth
      {3840, 2160, 0, 6, false},  // 1950 x 1680
      {1280, 1024, 2, 3, true},   // --scale 2 is 1300 wide: reduced to 1.5
      {1280, 1024, 1, 2, false},
      {3840, 2160, 3, 6, false},
      {800, 600, 3, 2, true},     // too small for anything but 1
      {0, 0, 2, 4, false},        // the display's size unknown: as asked
  };
  for (const auto& c : cases) {
    bool reduced = false;
    EXPECT_EQ(WindowHalfSteps(PW, PH, c.usableW, c.usableH, c.requested, reduced), c.halfSteps)
        << c.usableW << "x" << c.usableH << " scale " << c.requested;
    EXPECT_EQ(reduced, c.reduced) << c.usableW << "x" << c.usableH << " scale " << c.requested;
  }
}

}  // namespace
