/*
 * Checks how each special kind of airport is painted and how its lights move. A test builds a
 * scope with a single airport, collects the pixels of one colour into a set and compares that set
 * with one computed from block and label positions, so a stray pixel fails just as a missing one
 * does. Runway and code are read from the radar's background picture, the lights from a frame
 * drawn after the wanted number of ticks. Ticking moves the light phase and drawing makes it
 * visible, so the order is tick first, then draw, then compare.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sim/Dallas.h"
#include "sim/Denver.h"
#include "sim/NewYork.h"
#include "sim/Washington.h"
#include "sim/Airport.h"
#include "sim/Radar.h"
#include "ui/Colours.h"
#include "ui/BlockFont.h"
#include "support/Pictures.h"
#include "support/TestMap.h"

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Works by colour alone, so it can tell two parts of a picture apart only while their colours
// differ; that is why the tests use a fixture with distinct colours.
PixelSet PixelsOf(const TBitmap& picture, TColor colour) {
  PixelSet s;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.GetPixel(x, y) == colour) s.insert({x, y});
  return s;
}

// The picture pixels of 3 x 3 blocks at the given scope positions.
PixelSet Blocks(const TRadar& radar, const std::vector<std::pair<int, int>>& at) {
  // Each block starts 5 pixels right of and below its scope position: with the scope at (0, 0),
  // position (300, 140) covers x 305 to 307 and y 145 to 147. Blocks may overlap, since the set
  // keeps a shared pixel once.
  PixelSet s;
  for (const auto& p : at)
    for (int dy = 0; dy < 3; ++dy)
      for (int dx = 0; dx < 3; ++dx)
        s.insert({radar.Scope.Left + 5 + p.first + dx, radar.Scope.Top + 5 + p.second + dy});
  return s;
}

// The picture pixels of small-font texts at the given scope positions.
PixelSet Labels(const TRadar& radar, const std::vector<std::pair<std::pair<int, int>, std::string>>& texts) {
  // The reference has the size of the background picture, so both use the same coordinates. It is
  // drawn with the same font routine as the game's text, which means these checks pin down wording
  // and place but not the shape of the letters. Positions go in without the 5 pixels that Blocks
  // adds.
  TBitmap reference(radar.BackgroundPicture.Width(), radar.BackgroundPicture.Height(), 0);
  for (const auto& t : texts)
    BlockFont::DrawSmallText(reference, radar.Scope.Left + t.first.first, radar.Scope.Top + t.first.second, t.second,
                         Colour::AirportName);
  return PixelsOf(reference, Colour::AirportName);
}

// A positive dy moves the pixels down, as y grows towards the bottom of the picture.
PixelSet Shifted(const PixelSet& s, int dy) {
  PixelSet out;
  for (const auto& p : s) out.insert({p.first, p.second + dy});
  return out;
}

// A scope holding nothing but one airport of the given kind (and its VOR).
template <class TKind>
std::unique_ptr<TRadar> OneAirport(const char* code, TLocation approach, TLocation cell, TLocation vor) {
  // The lambda copies its arguments. The airport has to end up first in the object list, because
  // AirportOf looks there.
  return MakeTestMap([=](TTestMap& m) { TAirport::Create<TKind>(&m, code, approach, cell, vor); });
}

// Needs a map made by OneAirport; with another kind of object in front the cast would give null.
TAirport& AirportOf(TRadar& radar) { return *dynamic_cast<TAirport*>(radar.Objects.front().get()); }

// Draws one frame and returns it.
const TBitmap& Frame(TRadar& radar) {
  // The canvas is only there because Draw wants a target. The result is a reference to the radar's
  // own frame, which the next Draw on the same radar changes, so a test that compares frames over
  // time must copy the first one.
  TBitmap canvas(630, 540, 0);
  radar.Draw(0, 0, canvas);
  return radar.FramePicture;
}

using AirportVariantTest = DistinctColoursTest;

}  // namespace

// ---- Denver ----

TEST_F(AirportVariantTest, DenverRunwayRunsSouthFromTheAirportWithTheCodeWrittenDownwards) {
  // The positions are cells of 30 by 20 pixels, so cell (10, 7) becomes the location (300, 140)
  // checked below.
  auto radar = OneAirport<TAirportDenver>("DNV", {10, 8}, {10, 7}, {10, 15});
  ASSERT_EQ(AirportOf(*radar).Location.x, 300);
  ASSERT_EQ(AirportOf(*radar).Location.y, 140);
  std::vector<std::pair<int, int>> runway;
  // Sixteen rows of three touching blocks, which makes a strip 9 pixels wide and 48 high.
  for (int y = 140; y <= 185; y += 3)
    for (int x = 297; x <= 303; x += 3) runway.push_back({x, y});
  EXPECT_EQ(PixelsOf(radar->BackgroundPicture, Colour::AirportRunway), Blocks(*radar, runway));
  EXPECT_EQ(PixelsOf(radar->BackgroundPicture, Colour::AirportName),
            Labels(*radar, {{{280, 135}, "D"}, {{280, 155}, "N"}, {{280, 175}, "V"}}));
}

TEST_F(AirportVariantTest, DenverPhaseTwoLightsTopAndBottomRows) {
  auto radar = OneAirport<TAirportDenver>("DNV", {10, 8}, {10, 7}, {10, 15});
  // Setting the phase directly skips the ticks and shows that the picture depends on the current
  // phase. Phase 2 is the one that lights two rows at once.
  AirportOf(*radar).LightPhase = 2;
  const TBitmap& frame = Frame(*radar);
  // Lamps stand in columns 0 and 4, at 300 - 6 and 300 + 6. Departure rows count from 140 - 30, so
  // rows 0 and 6 lie at 110 and 128; landing rows count from 140 + 50.
  EXPECT_EQ(PixelsOf(frame, Colour::AirportDepartDot), Blocks(*radar, {{294, 110}, {306, 110}, {294, 128}, {306, 128}}));
  EXPECT_EQ(PixelsOf(frame, Colour::AirportLandDot), Blocks(*radar, {{294, 190}, {306, 190}, {294, 208}, {306, 208}}));
}

TEST_F(AirportVariantTest, DenverLightsClimbOneRowPerTickAndWrapToTheBottom) {
  auto radar = OneAirport<TAirportDenver>("DNV", {10, 8}, {10, 7}, {10, 15});
  TAirport& airport = AirportOf(*radar);
  // Rows lit at the start and after each of the next six ticks: the pair climbs and
  // wraps, and phase 6 is phase 0 again.
  const std::vector<std::vector<int>> rowsLit = {{2}, {1}, {0, 6}, {5}, {4}, {3}, {2}};
  for (size_t tick = 0; tick < rowsLit.size(); ++tick) {
    SCOPED_TRACE("after tick " + std::to_string(tick));
    if (tick > 0) radar->Tick();
    EXPECT_EQ(airport.LightPhase, int(tick % 6));
    std::vector<std::pair<int, int>> depart, land;
    for (int r : rowsLit[tick])
      for (int c : {0, 4}) {
        // After tick 1 only row 1 is lit, which puts the departure lamps at y 113 and the landing
        // lamps at y 193.
        depart.push_back({300 - 6 + 3 * c, 140 - 30 + 3 * r});
        land.push_back({300 - 6 + 3 * c, 140 + 50 + 3 * r});
      }
    const TBitmap& frame = Frame(*radar);
    EXPECT_EQ(PixelsOf(frame, Colour::AirportDepartDot), Blocks(*radar, depart));
    EXPECT_EQ(PixelsOf(frame, Colour::AirportLandDot), Blocks(*radar, land));
  }
}

// ---- Washington ----

TEST_F(AirportVariantTest, WashingtonDrawsTheDenverPictureWithItsLettersFivePixelsLower) {
  // Both airports get the same code and cells, so a difference between the pictures can come only
  // from the kind.
  auto denver = OneAirport<TAirportDenver>("WSH", {10, 8}, {10, 7}, {10, 15});
  auto washington = OneAirport<TAirportWashington>("WSH", {10, 8}, {10, 7}, {10, 15});
  EXPECT_EQ(PixelsOf(washington->BackgroundPicture, Colour::AirportRunway),
            PixelsOf(denver->BackgroundPicture, Colour::AirportRunway));
  const PixelSet letters = PixelsOf(washington->BackgroundPicture, Colour::AirportName);
  EXPECT_EQ(letters, Shifted(PixelsOf(denver->BackgroundPicture, Colour::AirportName), 5));
  // The shift alone would also hold for two pictures without letters; the absolute positions rule
  // that out.
  EXPECT_EQ(letters, Labels(*washington, {{{280, 140}, "W"}, {{280, 160}, "S"}, {{280, 180}, "H"}}));
  // Twelve ticks run both six-phase cycles twice; every frame's lights match.
  for (int tick = 0; tick <= 12; ++tick) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    if (tick > 0) {
      denver->Tick();
      washington->Tick();
    }
    EXPECT_EQ(AirportOf(*washington).LightPhase, tick % 6);
    const TBitmap& d = Frame(*denver);
    const TBitmap& w = Frame(*washington);
    const PixelSet depart = PixelsOf(w, Colour::AirportDepartDot), land = PixelsOf(w, Colour::AirportLandDot);
    // One lit row is two lamps of 9 pixels, 18 in all. Phase 2 lights two rows and doubles that.
    EXPECT_EQ(depart.size(), tick % 6 == 2 ? 36u : 18u);
    EXPECT_EQ(depart, PixelsOf(d, Colour::AirportDepartDot));
    EXPECT_EQ(land, PixelsOf(d, Colour::AirportLandDot));
  }
}

TEST_F(AirportVariantTest, WashingtonLightsIgnoreTheGeometryFields) {
  auto radar = OneAirport<TAirportWashington>("WSH", {15, 14}, {15, 13}, {15, 16});
  TAirport& airport = AirportOf(*radar);
  // Geometry left over from elsewhere must not move the lights.
  airport.LightColumns = 13;
  airport.LightRows = 3;
  airport.DepartureX = -80;
  airport.LandingX = 40;
  airport.LightPhase = 2;
  const TBitmap& frame = Frame(*radar);
  // The same offsets as Denver's, now from (450, 260): 6 to each side, 30 above and 50 below.
  EXPECT_EQ(PixelsOf(frame, Colour::AirportDepartDot), Blocks(*radar, {{444, 230}, {456, 230}, {444, 248}, {456, 248}}));
  EXPECT_EQ(PixelsOf(frame, Colour::AirportLandDot), Blocks(*radar, {{444, 310}, {456, 310}, {444, 328}, {456, 328}}));
}

// ---- New York's LGA ----

TEST_F(AirportVariantTest, LoganShowsTheSameDiagonalRunwayOnEveryFrameAndNoLights) {
  auto radar = OneAirport<TAirportLogan>("LGA", {9, 6}, {10, 5}, {5, 10});
  TAirport& airport = AirportOf(*radar);
  EXPECT_EQ(airport.LightTicker, nullptr);  // freed with the first background

  // A band of 11 rows 2 pixels apart rising from the lower left (270, 120) to the upper
  // right (306, 100). Pixel row 2k is covered by block rows k - 1 and k, 12 pixels wide
  // where both meet; an odd pixel row by one block row, 9 pixels wide.
  PixelSet band;
  // The corner of the topmost runway block; the band is worked out relative to it.
  const int left = radar->Scope.Left + 5 + 300, top = radar->Scope.Top + 5 + 100;
  for (int py = 0; py <= 22; ++py) {
    const int k = py / 2;
    int from = -3 * k, to = -3 * k + 8;
    if (py % 2 == 0 && k >= 1 && k <= 10) to += 3;
    // The last pixel row has only block row 10 over it, while k is already 11, so the span moves
    // back by one step of 3, to -30 up to -22.
    if (py == 22) from += 3, to += 3;
    for (int px = from; px <= to; ++px) band.insert({left + px, top + py});
  }
  // Ten rows of 12 pixels and thirteen of 9 give 237, a check on the band's own arithmetic before
  // it is used.
  ASSERT_EQ(band.size(), 237u);
  const PixelSet runway = PixelsOf(radar->BackgroundPicture, Colour::AirportRunway);
  const PixelSet name = PixelsOf(radar->BackgroundPicture, Colour::AirportName);
  EXPECT_EQ(name, Labels(*radar, {{{290, 120}, "LGA"}}));
  // The code is drawn after the runway and may cover its lower end.
  for (const auto& p : runway) EXPECT_EQ(band.count(p), 1u) << p.first << "," << p.second;
  for (const auto& p : band) EXPECT_TRUE(runway.count(p) || name.count(p)) << p.first << "," << p.second;
  // The loop above accepts a band pixel covered by the name, so both outer ends are asked for as
  // runway explicitly.
  EXPECT_EQ(runway.count({left - 30, top + 20}), 1u);
  EXPECT_EQ(runway.count({left + 8, top}), 1u);

  // A copy, because the Frame calls in the loop redraw the picture it came from.
  const TBitmap first = Frame(*radar);
  for (int tick = 1; tick <= 8; ++tick) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    radar->Tick();
    EXPECT_EQ(airport.LightPhase, 0);
    const TBitmap& frame = Frame(*radar);
    EXPECT_TRUE(PixelsOf(frame, Colour::AirportDepartDot).empty());
    EXPECT_TRUE(PixelsOf(frame, Colour::AirportLandDot).empty());
    EXPECT_EQ(PixelsOf(frame, Colour::AirportRunway), PixelsOf(first, Colour::AirportRunway));
    EXPECT_EQ(PixelsOf(frame, Colour::AirportName), PixelsOf(first, Colour::AirportName));
  }
}

TEST_F(AirportVariantTest, PlainLookingVariantsMatchThePlainAirport) {
  auto plain = OneAirport<TAirport>("ATL", {9, 10}, {8, 10}, {15, 10});
  auto fortWorth = OneAirport<TAirportFortWorth>("ATL", {9, 10}, {8, 10}, {15, 10});
  auto newYork = OneAirport<TAirportNewYork>("ATL", {9, 10}, {8, 10}, {15, 10});
  for (int tick = 0; tick <= 4; ++tick) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    if (tick > 0) {
      plain->Tick();
      fortWorth->Tick();
      newYork->Tick();
    }
    const TBitmap p = Frame(*plain), f = Frame(*fortWorth), n = Frame(*newYork);
    for (TColor c : {Colour::AirportRunway, Colour::AirportName, Colour::AirportDepartDot, Colour::AirportLandDot}) {
      // Without this, three pictures that all lack a colour would count as equal.
      EXPECT_FALSE(PixelsOf(p, c).empty());
      EXPECT_EQ(PixelsOf(f, c), PixelsOf(p, c));
      EXPECT_EQ(PixelsOf(n, c), PixelsOf(p, c));
    }
  }
}

// ---- Dallas ----

TEST_F(AirportVariantTest, DallasShortRunwayWithTheCodeBelow) {
  auto radar = OneAirport<TAirportDallas>("DAL", {14, 5}, {15, 5}, {10, 5});
  std::vector<std::pair<int, int>> runway;
  // Two rows of thirteen blocks, 39 by 6 pixels, from x 435 to 473 before the block offset.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 13; ++c) runway.push_back({450 - 15 + 3 * c, 100 - 2 + 3 * r});
  EXPECT_EQ(PixelsOf(radar->BackgroundPicture, Colour::AirportRunway), Blocks(*radar, runway));
  EXPECT_EQ(PixelsOf(radar->BackgroundPicture, Colour::AirportName), Labels(*radar, {{{440, 116}, "DAL"}}));
}

TEST_F(AirportVariantTest, DallasLightsChaseEastwards) {
  auto radar = OneAirport<TAirportDallas>("DAL", {14, 5}, {15, 5}, {10, 5});
  TAirport& airport = AirportOf(*radar);
  // Columns lit in rows 0 and 2 at the start and after each tick: one column to the
  // right per tick, and phase 3 lights columns 0, 4, 8 and 12 before wrapping.
  const std::vector<std::vector<int>> columnsLit = {{1, 5, 9}, {2, 6, 10}, {3, 7, 11}, {0, 4, 8, 12}, {1, 5, 9}};
  for (size_t tick = 0; tick < columnsLit.size(); ++tick) {
    SCOPED_TRACE("after tick " + std::to_string(tick));
    if (tick > 0) radar->Tick();
    EXPECT_EQ(airport.LightPhase, int(tick % 4));
    std::vector<std::pair<int, int>> depart, land;
    for (int r : {0, 2})
      for (int c : columnsLit[tick]) {
        // The departure lamps start at 474, right where the runway ends. At the start column 1 is
        // lit, giving x 477 here and 401 on the landing side, in rows at y 97 and 103.
        depart.push_back({450 + 24 + 3 * c, 100 - 3 + 3 * r});
        land.push_back({450 - 52 + 3 * c, 100 - 3 + 3 * r});
      }
    const TBitmap& frame = Frame(*radar);
    EXPECT_EQ(PixelsOf(frame, Colour::AirportDepartDot), Blocks(*radar, depart));
    EXPECT_EQ(PixelsOf(frame, Colour::AirportLandDot), Blocks(*radar, land));
  }
}
