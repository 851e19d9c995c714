/*
 * Builds small maps and checks the fixed objects on the radar scope: where a cell puts them, which
 * flags and headings they answer with, how their animation phases step and what they paint. Grid
 * cells become map pixels at 30 across and 20 down. Still parts are looked for in
 * BackgroundPicture, which is ready once MakeTestMap returns; moving parts are looked for in
 * FramePicture, which is cleared and then painted by the object's own DrawFrame. Pictures are
 * judged by counting the pixels of one colour, and a picture block is 3 x 3 pixels, hence the
 * factors of 9.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/Airport.h"
#include "sim/Scenery.h"
#include "base/Errors.h"
#include "sim/Radar.h"
#include "ui/Colours.h"
#include "ui/BlockFont.h"
#include "support/Pictures.h"
#include "support/TestMap.h"

namespace {

using SceneryTest = DistinctColoursTest;

// Pixels of one colour in a picture, compared with those of the same colour in another.
bool SamePixelsOfColour(const TBitmap& a, const TBitmap& b, TColor colour) {
  // Two pixels need only agree on whether they have the colour, so whatever else the pictures hold
  // is ignored. The loops run over the size of a, so b must be at least as large.
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if ((a.GetPixel(x, y) == colour) != (b.GetPixel(x, y) == colour)) return false;
  return true;
}

}  // namespace

// ---- exit fixes ----

struct LabelCase {
  TLocation Cell;
  // Measured from the scope's top left corner, not from the cell. A negative value is valid and
  // starts the text left of that corner.
  int LabelX, LabelY;
  std::int32_t Flags;  // the cell flags it keeps: edges and grid point, never its own 128
};

TEST_F(SceneryTest, CityLabelSitsByTheEdgeItIsOn) {
  auto radar = MakeTestMap(nullptr);
  const LabelCase cases[] = {
      {{6, 0}, 162, 5, 1 + 4},       // top
      {{6, 20}, 162, 402, 1 + 32},   // bottom
      {{0, 10}, -2, 200, 1 + 8},     // left
      {{20, 10}, 582, 200, 1 + 16},  // right
      {{0, 0}, -2, 5, 1 + 8 + 4},    // corners take their own rows of the table
      {{20, 0}, 582, 5, 1 + 16 + 4},
      {{0, 20}, -2, 402, 1 + 8 + 32},
      {{20, 20}, 582, 402, 1 + 16 + 32},
      {{5, 5}, 150, 112, 1},  // no edge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("cell " + std::to_string(c.Cell.x) + "," + std::to_string(c.Cell.y));
    TCity city(radar.get(), "WSH", c.Cell);
    EXPECT_EQ(city.Location.x, c.Cell.x * 30);
    EXPECT_EQ(city.Location.y, c.Cell.y * 20);
    // Cell 6,0 lies at 180,0 and has its label at 162,5, 18 to the left. Cell 0,10 lies at 0,200
    // and is moved only 2 to the left. Off the edges, cell 5,5 lies at 150,100 and its label hangs
    // 12 below it.
    EXPECT_EQ(city.LabelX, c.LabelX);
    EXPECT_EQ(city.LabelY, c.LabelY);
    EXPECT_EQ(city.CellFlagsAtCreation, c.Flags);
  }
}

TEST_F(SceneryTest, CityIsNamedByItsFirstLetter) {
  auto radar = MakeTestMap(nullptr);
  TCity city(radar.get(), "LON", {20, 10});
  EXPECT_EQ(city.Name, "L");
  EXPECT_EQ(city.CityName, "LON");
  // An empty name has no first letter to take, so construction must throw.
  EXPECT_THROW((TCity(radar.get(), "", {20, 10})), EGameError);
}

TEST_F(SceneryTest, OutboundHeadingsFollowTheEdges) {
  auto radar = MakeTestMap(nullptr);
  struct Case {
    TLocation Cell;
    std::vector<int> Outbound;
  };
  // Headings are eighths of a turn, clockwise from 0 at the top: 2 is right, 4 down and 6 left. An
  // edge accepts its straight way out and the two diagonals beside it, so the top takes 7, 0 and
  // 1. A cell off the edges accepts none.
  const Case cases[] = {
      {{6, 0}, {7, 0, 1}},
      {{6, 20}, {3, 4, 5}},
      {{0, 10}, {5, 6, 7}},
      {{20, 10}, {1, 2, 3}},
      {{0, 0}, {7, 0, 1, 5, 6}},  // a corner accepts both its edges
      {{20, 20}, {1, 2, 3, 4, 5}},
      {{5, 5}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("cell " + std::to_string(c.Cell.x) + "," + std::to_string(c.Cell.y));
    TCity city(radar.get(), "XYZ", c.Cell);
    std::vector<int> got;
    for (int h = 0; h < 8; ++h)
      if (city.IsOutbound(THeading(h))) got.push_back(h);
    // The loop finds headings in rising order, while a corner's list above is written edge by
    // edge.
    std::vector<int> want = c.Outbound;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}

TEST_F(SceneryTest, CityDrawsItsNameIntoTheBackgroundOnly) {
  auto radar = MakeTestMap([](TTestMap& m) { m.AddCity({6, 0}, "WSH"); });
  TBitmap expected(radar->BackgroundPicture.Width(), radar->BackgroundPicture.Height());
  // 162,5 is the label position of cell 6,0 from the label table. Drawing the same text on an
  // empty picture gives the exact pixels to expect.
  BlockFont::DrawSmallText(expected, radar->Scope.Left + 162, radar->Scope.Top + 5, "WSH", Colour::ExitName);
  // Two pictures that both lack the colour would compare as equal, so the expected one must really
  // contain it.
  ASSERT_GT(ColourStats(expected, Colour::ExitName).Count, 0);
  EXPECT_TRUE(SamePixelsOfColour(radar->BackgroundPicture, expected, Colour::ExitName));
}

// ---- cell flags of the fixed objects ----

TEST_F(SceneryTest, CellFlagsReportWhatStandsThere) {
  auto radar = MakeTestMap([](TTestMap& m) {
    m.AddCity({0, 0}, "CRN");
    m.AddCity({0, 10}, "LFT");
    m.AddMountain({4, 4});
    TAirport::Create(&m, "APT", {9, 10}, {8, 10}, {15, 10});
    // The last two cells are the airport's own and its VOR's; both become 60,300, the point looked
    // up below.
    TAirport::Create(&m, "BOT", {3, 15}, {2, 15}, {2, 15});  // VOR on its own airport
  });
  struct Case {
    TLocation At;
    std::int32_t Flags;
  };
  // The flags add up: 1 is a grid point, 4, 8, 16 and 32 the top, left, right and bottom edges, 64
  // a VOR, 128 an exit fix, 256 an airport and 512 a mountain. Positions are in map pixels and
  // must match exactly: 15,10 lies halfway between grid points and 241,200 one pixel off the
  // airport, so both give 0.
  const Case cases[] = {
      {{0, 0}, 1 + 8 + 4 + 128},
      {{0, 200}, 1 + 8 + 128},
      {{0, 300}, 1 + 8},  // an edge point without a fix
      {{450, 200}, 1 + 64},
      {{240, 200}, 1 + 256},
      {{60, 300}, 1 + 64},  // a VOR hides the airport on the same point
      {{120, 80}, 1 + 512},
      {{15, 10}, 0},
      {{241, 200}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.At.x) + "," + std::to_string(c.At.y));
    EXPECT_EQ(radar->CellFlags(c.At), c.Flags);
  }
}

// ---- VOR ----

TEST_F(SceneryTest, VorBeaconAdvancesEverySecondTickThroughSixPhases) {
  auto radar = MakeTestMap(nullptr);
  TVor vor(radar.get(), "A", {10, 10});
  EXPECT_EQ(vor.Name, "A");
  EXPECT_EQ(vor.Location.x, 300);
  EXPECT_EQ(vor.Location.y, 200);
  std::vector<int> phases;
  for (int i = 0; i < 14; ++i) {
    vor.TickObject();
    phases.push_back(vor.Phase);
  }
  // The first tick leaves phase 0 standing and the second moves it on, so a full round takes 12
  // ticks: phase 0 is back at the twelfth.
  EXPECT_EQ(phases, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0, 0, 1}));
}

TEST_F(SceneryTest, VorBeaconGrowsFromADotToARingAndVanishes) {
  auto radar = MakeTestMap(nullptr);
  TVor vor(radar.get(), "A", {10, 10});
  // Block pictures are placed from a point 5 pixels right of and below the object's position on
  // the scope. The offsets below count from here.
  const int px = radar->Scope.Left + 5 + 300, py = radar->Scope.Top + 5 + 200;
  // Lit blocks in each phase; the last phase shows nothing.
  const int blocks[6] = {1, 4, 6, 8, 12, 0};
  for (int phase = 0; phase < 6; ++phase) {
    SCOPED_TRACE("phase " + std::to_string(phase));
    vor.Phase = phase;
    // Without clearing, the blocks of the phase before would be counted too.
    radar->FramePicture.Clear(0);
    vor.DrawFrame();
    const TPixelStats s = ColourStats(radar->FramePicture, Colour::VorBlink);
    EXPECT_EQ(s.Count, 9 * blocks[phase]);
    if (phase == 0) {
      // The dot sits right over the mast.
      EXPECT_EQ(s.Left, px);
      // This is the middle block of the 9 x 5 area, whose corner is at px - 12, py - 36: four
      // blocks right and two down.
      EXPECT_EQ(s.Top, py - 30);
    }
    if (phase == 4) {
      // The ring fills the whole 9 x 5 beacon area above the tower.
      EXPECT_EQ(s.Left, px - 12);
      EXPECT_EQ(s.Right, px - 12 + 26);
      EXPECT_EQ(s.Top, py - 36);
      EXPECT_EQ(s.Bottom, py - 36 + 14);
    }
  }
  vor.Phase = 5;
  // The blank phase still has its full 9 x 5 = 45 characters, so the picture keeps its size in
  // blocks.
  EXPECT_EQ(vor.GetBlinkPicture(), std::string(45, ' '));
}

TEST_F(SceneryTest, VorTowerIsInTheBackgroundAndTheBeaconIsNot) {
  auto radar = MakeTestMap([](TTestMap& m) { m.AddObject(std::make_unique<TVor>(&m, "V", TLocation{10, 10})); });
  const int px = radar->Scope.Left + 5 + 300, py = radar->Scope.Top + 5 + 200;
  const TPixelStats s = ColourStats(radar->BackgroundPicture, Colour::VorTower);
  EXPECT_EQ(s.Count, 24 * 9);
  EXPECT_EQ(s.Left, px - 12);
  EXPECT_EQ(s.Right, px - 12 + 26);
  EXPECT_EQ(s.Top, py - 21);
  // The tower takes 9 x 8 blocks starting at py - 21. The beacon's lowest pixel row is py - 22, so
  // the two meet without overlapping.
  EXPECT_EQ(s.Bottom, py - 21 + 23);
  EXPECT_EQ(ColourStats(radar->BackgroundPicture, Colour::VorBlink).Count, 0);
}

// ---- radar dish ----

TEST_F(SceneryTest, RadarDishTurnsEveryTick) {
  // Half cells are allowed for the dish: 17.5 * 30 = 525 and 4.5 * 20 = 90, between the grid
  // points.
  auto radar = MakeTestMap([](TTestMap& m) { m.AddRadarDish(17.5, 4.5); });
  ASSERT_EQ(radar->Objects.size(), 1u);
  auto* dish = dynamic_cast<TRadarDish*>(radar->Objects[0].get());
  ASSERT_NE(dish, nullptr);
  EXPECT_EQ(dish->Name, "");
  EXPECT_EQ(dish->Location.x, 525);
  EXPECT_EQ(dish->Location.y, 90);
  // Nothing of it in the still picture.
  EXPECT_EQ(ColourStats(radar->BackgroundPicture, Colour::RadarDishColor).Count, 0);

  const int px = radar->Scope.Left + 5 + 525, py = radar->Scope.Top + 5 + 90;
  // Lit blocks by phase. Phases 0 and 2 have the same count, so the count alone does not tell them
  // apart.
  const int blocks[4] = {36, 28, 36, 40};
  std::vector<int> phases;
  std::vector<std::string> pictures;
  for (int i = 0; i < 8; ++i) {
    // Read before the tick below, which moves the dish on to its next phase.
    const int phase = dish->Phase;
    radar->FramePicture.Clear(0);
    dish->DrawFrame();
    const TPixelStats s = ColourStats(radar->FramePicture, Colour::RadarDishColor);
    EXPECT_EQ(s.Count, 9 * blocks[phase]) << "phase " << phase;
    EXPECT_EQ(s.Left, px - 12);
    EXPECT_EQ(s.Top, py - 36);
    // Left edge, top and bottom stay the same in all four phases: the dish turns in place within 8
    // rows of blocks.
    EXPECT_EQ(s.Bottom, py - 36 + 23);
    pictures.push_back(dish->GetPicture());
    radar->Tick();
    phases.push_back(dish->Phase);
  }
  EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0}));
  for (int i = 1; i < 4; ++i) EXPECT_NE(pictures[size_t(i)], pictures[size_t(i - 1)]);
}

// ---- mountain and landmarks ----

TEST_F(SceneryTest, MountainIsDrawnInThreeColours) {
  auto radar = MakeTestMap([](TTestMap& m) { m.AddMountain({10, 10}); });
  const int px = radar->Scope.Left + 5 + 300, py = radar->Scope.Top + 5 + 200;
  const TPixelStats brown = ColourStats(radar->BackgroundPicture, Colour::MountainBrown);
  const TPixelStats white = ColourStats(radar->BackgroundPicture, Colour::MountainWhite);
  const TPixelStats grey = ColourStats(radar->BackgroundPicture, Colour::MountainGrey);
  EXPECT_EQ(brown.Count, 37 * 9);
  EXPECT_EQ(white.Count, 3 * 9);
  EXPECT_EQ(grey.Count, 3 * 9);
  // The snow on the peak, the rock below it, across 14 of the 15 columns.
  EXPECT_EQ(white.Top, py - 15);
  // The snow starts in the sixth column of blocks, 5 * 3 = 15 pixels in from the rock's left edge.
  EXPECT_EQ(white.Left, px - 20 + 15);
  EXPECT_EQ(brown.Left, px - 20);
  // Column 13 starts 39 pixels in and its block ends 2 pixels further.
  EXPECT_EQ(brown.Right, px - 20 + 3 * 13 + 2);
  EXPECT_EQ(brown.Bottom, py - 15 + 20);
  // Its own grid point carries no grid dot.
  EXPECT_NE(GridPointColour(*radar, 10, 10), Colour::RadarDot);
}

TEST_F(SceneryTest, LandmarksHangFromTheirPositions) {
  // Half cells again: 3.5,2.5 becomes 105,50 and 12.5,15.5 becomes 375,310. Each position is the
  // top left corner of the picture, unlike the tower or the mountain, which reach to the left of
  // theirs.
  auto radar = MakeTestMap([](TTestMap& m) {
    m.AddWhiteHouse(3.5, 2.5);
    m.AddCapitol(12.5, 15.5);
  });
  ASSERT_EQ(radar->Objects.size(), 2u);
  EXPECT_NE(dynamic_cast<TWhiteHouse*>(radar->Objects[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<TCapitol*>(radar->Objects[1].get()), nullptr);

  const TPixelStats house = ColourStats(radar->BackgroundPicture, Colour::WhiteHouse);
  // 72 blocks are painted in an area of 16 x 8 = 128; the rest stays see-through to this colour
  // count.
  EXPECT_EQ(house.Count, 72 * 9);
  EXPECT_EQ(house.Left, radar->Scope.Left + 5 + 105);
  EXPECT_EQ(house.Top, radar->Scope.Top + 5 + 50);
  EXPECT_EQ(house.Right, house.Left + 3 * 16 - 1);
  EXPECT_EQ(house.Bottom, house.Top + 3 * 8 - 1);

  const TPixelStats capitol = ColourStats(radar->BackgroundPicture, Colour::Capitol);
  EXPECT_EQ(capitol.Count, 24 * 9);
  EXPECT_EQ(capitol.Left, radar->Scope.Left + 5 + 375);
  EXPECT_EQ(capitol.Top, radar->Scope.Top + 5 + 310);
  EXPECT_EQ(capitol.Right, capitol.Left + 3 * 6 - 1);
  EXPECT_EQ(capitol.Bottom, capitol.Top + 3 * 8 - 1);
}

// ---- airports ----

TEST_F(SceneryTest, AirportTakesItsPlaceAndPutsItsVorAfterIt) {
  // The map's object list owns the airport, so this pointer is good for as long as radar lives.
  TAirport* airport = nullptr;
  // The cells are given in the order approach point, airport, VOR.
  auto radar = MakeTestMap([&](TTestMap& m) { airport = TAirport::Create(&m, "ATL", {9, 10}, {8, 10}, {15, 10}); });
  ASSERT_EQ(radar->Objects.size(), 2u);
  EXPECT_EQ(radar->Objects[0].get(), airport);
  auto* vor = dynamic_cast<TVor*>(radar->Objects[1].get());
  ASSERT_NE(vor, nullptr);

  EXPECT_EQ(airport->AirportName, "ATL");
  EXPECT_EQ(airport->Name, "A");
  EXPECT_EQ(airport->Location.x, 240);
  EXPECT_EQ(airport->Location.y, 200);
  EXPECT_EQ(airport->ApproachPoint.x, 270);
  EXPECT_EQ(airport->ApproachPoint.y, 200);
  EXPECT_EQ(vor->Name, "A");
  EXPECT_EQ(vor->Location.x, 450);
  EXPECT_EQ(vor->Location.y, 200);
  // The airport and its VOR are both named A, and the lookup must give the airport.
  EXPECT_EQ(radar->FindObject("A"), airport);

  EXPECT_TRUE(airport->IsApproachFrom({270, 200}));
  // A neighbouring grid point is no approach, and neither is a place one pixel off the right one:
  // the match is exact.
  EXPECT_FALSE(airport->IsApproachFrom({240, 180}));
  EXPECT_FALSE(airport->IsApproachFrom({271, 200}));
}

TEST_F(SceneryTest, AirportWithoutANameIsRefused) {
  auto radar = MakeTestMap(nullptr);
  EXPECT_THROW((TAirport::Create(radar.get(), "", {9, 10}, {8, 10}, {15, 10})), EGameError);
  // The refusal must leave neither an airport nor its VOR behind in the list.
  EXPECT_TRUE(radar->Objects.empty());
}

TEST_F(SceneryTest, AirportLightsRunThroughFourPhasesOneATick) {
  TAirport* airport = nullptr;
  auto radar = MakeTestMap([&](TTestMap& m) { airport = TAirport::Create(&m, "ATL", {9, 10}, {8, 10}, {15, 10}); });
  std::vector<int> phases;
  std::vector<std::string> patterns;
  for (int i = 0; i < 5; ++i) {
    // Taken before the tick, so patterns[0] belongs to phase 0 and patterns[4] to phase 0 again
    // after a full round.
    patterns.push_back(airport->GetLightPattern());
    radar->Tick();
    phases.push_back(airport->LightPhase);
  }
  EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 0, 1}));
  EXPECT_EQ(patterns[4], patterns[0]);
  // Each phase moves the lights one column to the left, the first row like the third.
  for (int p = 0; p < 4; ++p) {
    const std::string& now = patterns[size_t(p)];
    const std::string& next = patterns[size_t(p + 1)];
    // 13 columns by 3 rows, stored row after row.
    ASSERT_EQ(now.size(), 39u);
    EXPECT_EQ(now.substr(0, 13), now.substr(26, 13));
    EXPECT_EQ(now.substr(13, 13), std::string(13, ' '));
    // Only 12 characters can be compared, as the last column of the next phase has nothing to its
    // right to come from. A lamp in column 4 now stands in column 3 next.
    EXPECT_EQ(next.substr(0, 12), now.substr(1, 12));
  }
  EXPECT_EQ(airport->LightColumns, 13);
  EXPECT_EQ(airport->LightRows, 3);
  EXPECT_EQ(airport->DepartureX, -80);
  EXPECT_EQ(airport->DepartureY, -3);
  EXPECT_EQ(airport->LandingX, 40);
  EXPECT_EQ(airport->LandingY, -3);
}

TEST_F(SceneryTest, AirportLightsShowTheSamePatternOnBothSides) {
  TAirport* airport = nullptr;
  auto radar = MakeTestMap([&](TTestMap& m) { airport = TAirport::Create(&m, "ATL", {9, 10}, {8, 10}, {15, 10}); });
  radar->FramePicture.Clear(0);
  airport->DrawFrame();  // phase 0: lamps in columns 0, 4, 8 and 12 of rows 0 and 2
  const int x = radar->Scope.Left + 5 + 240, y = radar->Scope.Top + 5 + 200;
  for (int side = 0; side < 2; ++side) {
    const TColor colour = side == 0 ? Colour::AirportDepartDot : Colour::AirportLandDot;
    // The lights lie on either side of the runway, which covers x - 40 to x + 37: the departure
    // side covers x - 80 to x - 42 and the landing side x + 40 to x + 78.
    const int left = x + (side == 0 ? -80 : 40);
    const TPixelStats s = ColourStats(radar->FramePicture, colour);
    // Four lamps in each of two rows make 8 blocks.
    EXPECT_EQ(s.Count, 8 * 9);
    EXPECT_EQ(s.Left, left);
    EXPECT_EQ(s.Right, left + 36 + 2);
    EXPECT_EQ(s.Top, y - 3);
    EXPECT_EQ(s.Bottom, y - 3 + 8);
    for (int c = 0; c < 13; ++c) {
      const bool lit = c % 4 == 0;
      EXPECT_EQ(radar->FramePicture.GetPixel(left + 3 * c, y - 3) == colour, lit) << "column " << c;
      // The middle row stays dark in every column.
      EXPECT_EQ(radar->FramePicture.GetPixel(left + 3 * c, y) == colour, false) << "column " << c;
      EXPECT_EQ(radar->FramePicture.GetPixel(left + 3 * c, y + 3) == colour, lit) << "column " << c;
    }
  }
}

namespace {
// A map airport with a pattern too short for its geometry, and one without lights.
class TShortLights : public TAirport {
 public:
  TShortLights(TRadar* radar, const std::string& name, TLocation approach, TLocation cell)
      : TAirport(radar, name, approach, cell) {}
  // The geometry is set by the same call that returns the pattern. 4 x 2 blocks ask for 8
  // characters and get 2, which makes drawing run past the end of the text.
  std::string GetLightPattern() override {
    LightColumns = 4;
    LightRows = 2;
    DepartureX = -60;
    DepartureY = 0;
    LandingX = 60;
    LandingY = 0;
    return " W";
  }
};
class TDark : public TAirport {
 public:
  TDark(TRadar* radar, const std::string& name, TLocation approach, TLocation cell)
      : TAirport(radar, name, approach, cell) {}
  std::string GetLightPattern() override {
    // No columns and no rows leave no block to draw on either side.
    LightColumns = 0;
    LightRows = 0;
    return "";
  }
  void DrawBackground() override {
    // Dropped while the map is being set up, so the ticker is already gone when the first tick
    // comes.
    LightTicker.reset();
    TAirport::DrawBackground();
  }
};
}  // namespace

TEST_F(SceneryTest, ShortLightPatternRepeatsItsLastCharacter) {
  TAirport* airport = nullptr;
  auto radar = MakeTestMap(
      [&](TTestMap& m) { airport = TAirport::Create<TShortLights>(&m, "SHO", {9, 10}, {8, 10}, {15, 10}); });
  radar->FramePicture.Clear(0);
  airport->DrawFrame();
  const int x = radar->Scope.Left + 5 + 240, y = radar->Scope.Top + 5 + 200;
  const TPixelStats depart = ColourStats(radar->FramePicture, Colour::AirportDepartDot);
  // The first character is a blank and the second is lit; the six blocks after it repeat the lit
  // one, which makes 7.
  EXPECT_EQ(depart.Count, 7 * 9);  // all of 4 x 2 blocks but the first
  EXPECT_NE(radar->FramePicture.GetPixel(x - 60, y), Colour::AirportDepartDot);
  // Column 3 of row 1 is the last block, the one furthest past the end of the text.
  EXPECT_EQ(radar->FramePicture.GetPixel(x - 60 + 9, y + 3), Colour::AirportDepartDot);
  EXPECT_EQ(ColourStats(radar->FramePicture, Colour::AirportLandDot).Count, 7 * 9);
  EXPECT_NE(radar->FramePicture.GetPixel(x + 60, y), Colour::AirportLandDot);
}

TEST_F(SceneryTest, AirportWithoutLightsDrawsAndTicksNothing) {
  TAirport* airport = nullptr;
  auto radar = MakeTestMap([&](TTestMap& m) { airport = TAirport::Create<TDark>(&m, "DRK", {9, 10}, {8, 10}, {15, 10}); });
  EXPECT_EQ(airport->LightTicker, nullptr);
  for (int i = 0; i < 3; ++i) radar->Tick();
  // Ticking must cope with the absent ticker and leave the phase where it began.
  EXPECT_EQ(airport->LightPhase, 0);
  radar->FramePicture.Clear(0);
  airport->DrawFrame();
  EXPECT_EQ(ColourStats(radar->FramePicture, Colour::AirportDepartDot).Count, 0);
  EXPECT_EQ(ColourStats(radar->FramePicture, Colour::AirportLandDot).Count, 0);
}

TEST_F(SceneryTest, AirportRunwayAndNameAreInTheBackground) {
  auto radar = MakeTestMap([](TTestMap& m) { TAirport::Create(&m, "ATL", {9, 10}, {8, 10}, {15, 10}); });
  const int x = radar->Scope.Left + 5 + 240, y = radar->Scope.Top + 5 + 200;
  const TPixelStats runway = ColourStats(radar->BackgroundPicture, Colour::AirportRunway);
  // The runway paints 74 of the 26 x 4 = 104 blocks in its area.
  EXPECT_EQ(runway.Count, 74 * 9);
  EXPECT_EQ(runway.Left, x - 40);
  EXPECT_EQ(runway.Right, x - 40 + 3 * 26 - 1);
  EXPECT_EQ(runway.Top, y);
  EXPECT_EQ(runway.Bottom, y + 3 * 4 - 1);

  // The name goes at the label position, without the blocks' 5-pixel margin.
  TBitmap expected(radar->BackgroundPicture.Width(), radar->BackgroundPicture.Height());
  // The name starts 16 left of and 24 below the airport's position, which puts it under the
  // runway's 12 pixel rows.
  BlockFont::DrawSmallText(expected, radar->Scope.Left + 240 - 16, radar->Scope.Top + 200 + 24, "ATL", Colour::AirportName);
  ASSERT_GT(ColourStats(expected, Colour::AirportName).Count, 0);
  EXPECT_TRUE(SamePixelsOfColour(radar->BackgroundPicture, expected, Colour::AirportName));
  // The lights are drawn per frame only.
  EXPECT_EQ(ColourStats(radar->BackgroundPicture, Colour::AirportDepartDot).Count, 0);
}
