#pragma once
// Helpers for tests of the scope's fixed objects and maps: a map built by the test
// itself, distinct colours so that pixels can be told apart, and pixel look-ups.
#include <functional>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "radar/Radar.h"
#include "ui/uConst.h"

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

}  // namespace worldtest
