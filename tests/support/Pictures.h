#pragma once
// Telling in a picture which colour role painted which pixel: every role a colour of
// its own, pixel look-ups on the scope, and the grid points route lines dot.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "base/Bitmap.h"
#include "sim/Radar.h"
#include "ui/Colours.h"

// Every colour role gets its own value, none of them black, so a pixel names the role
// that drew it (the built-in schemes share some values).
inline void UseDistinctColours() {
  const TColourRole* roles = ColourRoles();
  for (std::size_t i = 0; i < ColourRoleCount; ++i)
    *roles[i].Value = RGBColor(std::uint8_t(11 + i), std::uint8_t(101 + 3 * i), std::uint8_t(201 - 2 * i));
}

// A test whose pictures are painted in the distinct colours; the C64 colours are back
// after it, for the tests that follow in the same program.
class DistinctColoursTest : public ::testing::Test {
 protected:
  void SetUp() override { UseDistinctColours(); }
  void TearDown() override { SetC64Colours(); }
};

// The picture pixel of a scope location's block (top-left pixel).
inline TColor BlockAt(const TRadar& radar, const TBitmap& picture, int x, int y) {
  return picture.GetPixel(radar.Scope.Left + 5 + x, radar.Scope.Top + 5 + y);
}

inline TColor GridPointColour(const TRadar& radar, int column, int row) {
  return BlockAt(radar, radar.BackgroundPicture, column * radar.CellWidth, row * radar.CellHeight);
}

struct TPixelStats {
  int Count = 0;
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;  // inclusive
};

inline TPixelStats ColourStats(const TBitmap& picture, TColor colour) {
  TPixelStats s;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.GetPixel(x, y) == colour) {
        ++s.Count;
        if (x < s.Left) s.Left = x;
        if (x > s.Right) s.Right = x;
        if (y < s.Top) s.Top = y;
        if (y > s.Bottom) s.Bottom = y;
      }
  return s;
}

using TCell = std::pair<int, int>;
using TRouteLine = std::pair<TCell, TCell>;

// The grid points a map's route lines dot: each line's cells from the one after its
// start to its end, stepping both coordinates at once, less the points where an
// object stands and column 1 beside an object in column 0 (the label of a fix).
inline std::set<TCell> ExpectedRouteDots(const TRadar& radar, const std::vector<TRouteLine>& lines) {
  std::set<TCell> occupied;
  for (auto& o : radar.Objects)
    if (o->Location.x % radar.CellWidth == 0 && o->Location.y % radar.CellHeight == 0)
      occupied.insert({o->Location.x / radar.CellWidth, o->Location.y / radar.CellHeight});
  std::set<TCell> out;
  for (const TRouteLine& line : lines) {
    TCell a = line.first;
    const TCell b = line.second;
    while (a != b) {
      if (a.first != b.first) a.first += a.first < b.first ? 1 : -1;
      if (a.second != b.second) a.second += a.second < b.second ? 1 : -1;
      const bool besideLeftFix = a.first == 1 && occupied.count({0, a.second});
      if (!occupied.count(a) && !besideLeftFix) out.insert(a);
    }
  }
  return out;
}

// The grid points whose block in the still picture has the route colour.
inline std::set<TCell> RouteDotsOf(const TRadar& radar) {
  std::set<TCell> out;
  for (int c = 0; c < radar.Columns; ++c)
    for (int r = 0; r < radar.Rows; ++r)
      if (GridPointColour(radar, c, r) == Colour::RouteDot) out.insert({c, r});
  return out;
}
