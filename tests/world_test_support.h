#pragma once
// Helpers for tests of the scope's fixed objects and maps: a map built by the test
// itself, distinct colours so that pixels can be told apart, and pixel look-ups.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Bitmap.h"
#include "sim/Radar.h"
#include "ui/Colours.h"

namespace worldtest {

// A map whose content the test supplies.
class TTestMap : public TRadar {
 public:
  static std::function<void(TTestMap&)>& Builder() {
    static std::function<void(TTestMap&)> builder;
    return builder;
  }
  void BuildMap() override {
    MapName = "Testville";
    if (Builder()) Builder()(*this);
  }
  void DrawRoutes() override {
    for (auto& r : Routes) DrawRouteLine(r.first, r.second);
  }
  std::vector<std::pair<TLocation, TLocation>> Routes;
};

inline std::unique_ptr<TRadar> MakeTestMap(std::function<void(TTestMap&)> build) {
  TTestMap::Builder() = std::move(build);
  std::unique_ptr<TRadar> r = TRadar::CreateMap<TTestMap>();
  TTestMap::Builder() = nullptr;
  return r;
}

// Every colour role gets its own value, none of them black, so a pixel names the role
// that drew it.
inline void UseDistinctColours() {
  const TColourRole* roles = ColourRoles();
  for (std::size_t i = 0; i < ColourRoleCount; ++i)
    *roles[i].Value = RGBColor(std::uint8_t(11 + i), std::uint8_t(101 + 3 * i), std::uint8_t(201 - 2 * i));
}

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
      if (GridPointColour(radar, c, r) == RouteDot) out.insert({c, r});
  return out;
}

}  // namespace worldtest
