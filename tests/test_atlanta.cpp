/*
 * Compares the finished Atlanta map with tables written out here: its objects, flight plans, cell
 * flags, dots and pictures. The fixture builds the map under distinct colours, so counting the
 * pixels of a colour measures one part of the drawing, and it collects the messages raised
 * meanwhile. One test goes further and ticks the radar to fly an arrival into its holding circuit.
 * The last test asks the registry for the map by name and needs no fixture.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sim/MapRegistry.h"
#include "sim/Atlanta.h"
#include "sim/Airplane.h"
#include "sim/Airport.h"
#include "sim/Scenery.h"
#include "platform/Platform.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"
#include "ui/BlockFont.h"
#include "support/Pictures.h"

namespace {

// Sets colours and message handler before the map is created, so that they already apply while it
// is being built. Both are shared by the whole program, so TearDown puts them back; the radar goes
// first, while the handler it might call still exists.
class AtlantaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseDistinctColours();
    Platform::SetMessageHandler([this](const std::string& t) { Messages.push_back(t); });
    Radar = TRadar::CreateMap<TAtlanta>();
  }
  void TearDown() override {
    Radar.reset();
    Platform::SetMessageHandler(nullptr);
    SetC64Colours();
  }
  std::unique_ptr<TRadar> Radar;
  std::vector<std::string> Messages;
};

// Turns an object into one line of text, so that a wrong list shows up readably in a failed
// comparison. Cities and airports carry their own name field; the others use Name, which is empty
// for the dish and leaves two spaces in its line. An unknown type gives a question mark.
std::string Describe(const TRoot& o) {
  std::string kind = "?";
  std::string name = o.Name;
  if (auto* c = dynamic_cast<const TCity*>(&o)) kind = "city", name = c->CityName;
  else if (auto* a = dynamic_cast<const TAirport*>(&o)) kind = "airport", name = a->AirportName;
  else if (dynamic_cast<const TVor*>(&o)) kind = "vor";
  else if (dynamic_cast<const TRadarDish*>(&o)) kind = "dish";
  return kind + " " + name + " " + std::to_string(o.Location.x) + "," + std::to_string(o.Location.y);
}

}  // namespace

TEST_F(AtlantaTest, ObjectListInMapOrder) {
  const std::vector<std::string> expected = {
      "city WSH 180,0",   "city BST 450,0",   "city TAM 180,400", "city MIA 450,400",
      "city CHI 0,60",    "city DAL 0,200",   "city NOR 0,340",   "city LON 600,200",
      "airport ATL 240,200", "vor A 450,200", "dish  525,90",
  };
  std::vector<std::string> got;
  for (auto& o : Radar->Objects) got.push_back(Describe(*o));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(Radar->MapName, "Atlanta");
  // The airport follows the eight cities, hence index 8.
  auto* atl = dynamic_cast<TAirport*>(Radar->Objects[8].get());
  ASSERT_NE(atl, nullptr);
  // One cell of 30 pixels east of the airport at 240.
  EXPECT_EQ(atl->ApproachPoint.x, 270);
  EXPECT_EQ(atl->ApproachPoint.y, 200);
  // The letter A is shared by the airport and its VOR; the airport comes first.
  EXPECT_EQ(Radar->FindObject("A"), atl);
}

TEST_F(AtlantaTest, FlightPlanTableInMapOrder) {
  struct Row {
    const char* Code;
    int Heading, Hold, HoldDirection;
  };
  // Four rows hold: DA with direction 1, and MA, LA and BA with direction 2. MA's entry is the
  // right-hand circuit flown in the arrival test below.
  const Row rows[] = {
      {"AW", 6, 0, 0}, {"AC", 6, 0, 0}, {"AD", 6, 0, 0}, {"AN", 6, 0, 0}, {"AT", 6, 0, 0}, {"AM", 6, 0, 0},
      {"AL", 6, 0, 0}, {"AB", 6, 0, 0}, {"AA", 6, 0, 0}, {"WA", 3, 0, 0}, {"CA", 2, 0, 0}, {"DA", 2, 1, 1},
      {"NA", 2, 0, 0}, {"TA", 1, 0, 0}, {"MA", 0, 1, 2}, {"LA", 6, 1, 2}, {"BA", 4, 1, 2}, {"BM", 4, 0, 0},
      {"MB", 0, 0, 0}, {"WT", 4, 0, 0}, {"TW", 0, 0, 0},
  };
  // Must stop the test on a mismatch, because the loop indexes both tables by the same number.
  ASSERT_EQ(Radar->FlightPlans.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const TFlightPlan& p = *Radar->FlightPlans[i];
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(p.Code, rows[i].Code);
    EXPECT_EQ(p.InitialHeading, rows[i].Heading);
    EXPECT_EQ(p.Hold, rows[i].Hold);
    EXPECT_EQ(p.HoldDirection, rows[i].HoldDirection);
    // Both ends of the plan must have been found among the map's objects.
    EXPECT_NE(p.Origin, nullptr);
    EXPECT_NE(p.Destination, nullptr);
  }
  EXPECT_TRUE(Messages.empty());
}

TEST_F(AtlantaTest, CellFlagsOfTheMap) {
  // The sums keep the flags apart. In these rows 1 appears at each grid point, 8 at the left edge,
  // 16 at the right and 4 at the top, while 128 marks a fix, 64 the VOR and 256 the airport.
  EXPECT_EQ(Radar->CellFlags({450, 200}), 1 + 64);          // VOR A
  EXPECT_EQ(Radar->CellFlags({240, 200}), 1 + 256);         // ATL
  EXPECT_EQ(Radar->CellFlags({0, 200}), 1 + 8 + 128);       // DAL
  EXPECT_EQ(Radar->CellFlags({600, 200}), 1 + 16 + 128);    // LON
  EXPECT_EQ(Radar->CellFlags({0, 0}), 1 + 8 + 4);           // corner, no fix
  // Half a cell off in both directions: 525 / 30 is 17.5 and 90 / 20 is 4.5.
  EXPECT_EQ(Radar->CellFlags({525, 90}), 0);                // the dish is no grid point
  EXPECT_EQ(Radar->CellFlags({270, 200}), 1);               // the approach point is open ground
}

TEST_F(AtlantaTest, RouteDotsAreExactlyTheRouteLinesMinusOccupiedCells) {
  // Ends are given as column and row, so {0, 17} is NOR at (0, 340).
  const std::vector<TRouteLine> routes = {
      {{0, 17}, {6, 11}}, {{0, 10}, {6, 10}}, {{0, 3}, {6, 9}},     {{6, 20}, {6, 9}},  {{6, 0}, {6, 9}},
      {{15, 20}, {15, 11}}, {{15, 0}, {15, 8}}, {{20, 10}, {16, 10}}, {{15, 10}, {10, 10}},
  };
  // Whole sets are compared, so a dot too many fails as well as one too few.
  const std::set<TCell> dotted = RouteDotsOf(*Radar);
  EXPECT_EQ(dotted, ExpectedRouteDots(*Radar, routes));

  // The cases by name: DAL's line starts at (2, 10); NOR's runs diagonally.
  for (int c = 2; c <= 6; ++c) EXPECT_TRUE(dotted.count({c, 10})) << c;
  // Column 1 beside the fix is kept free for its label, and column 0 is the fix itself.
  EXPECT_FALSE(dotted.count({1, 10}));
  EXPECT_FALSE(dotted.count({0, 10}));
  // On the diagonal the row falls by one for each column, and here column 1 does get a dot, since
  // (1, 16) is not beside the fix.
  for (int i = 1; i <= 6; ++i) EXPECT_TRUE(dotted.count({i, 17 - i})) << i;
  EXPECT_FALSE(dotted.count({0, 17}));
  // LON's line stops short of the fix; the last line ends at the runway's east end.
  EXPECT_TRUE(dotted.count({16, 10}));
  EXPECT_TRUE(dotted.count({10, 10}));
  EXPECT_FALSE(dotted.count({15, 10}));
  EXPECT_FALSE(dotted.count({9, 10}));
}

TEST_F(AtlantaTest, GridDotsLeaveObjectsAndLeftFixLabelsFree) {
  // The fixes, the label cells next to those on the left edge, then the airport at (8, 10) and the
  // VOR at (15, 10).
  const TCell free[] = {{0, 3}, {0, 10}, {0, 17}, {1, 3}, {1, 10}, {1, 17}, {6, 0}, {15, 0},
                        {6, 20}, {15, 20}, {20, 10}, {8, 10}, {15, 10}};
  for (const TCell& c : free) {
    const TColor colour = GridPointColour(*Radar, c.first, c.second);
    EXPECT_NE(colour, Colour::RadarDot) << c.first << "," << c.second;
    EXPECT_NE(colour, Colour::RouteDot) << c.first << "," << c.second;
  }
  // Column 1 stays free only beside an object: (1, 0) has none to its left.
  const TCell dotted[] = {{0, 0}, {1, 0}, {1, 5}, {3, 1}, {10, 5}, {19, 19}, {20, 0}, {20, 20}, {12, 15}};
  for (const TCell& c : dotted) EXPECT_EQ(GridPointColour(*Radar, c.first, c.second), Colour::RadarDot) << c.first << "," << c.second;
}

TEST_F(AtlantaTest, StillPictureHoldsLabelsRunwayAndTowerButNothingThatMoves) {
  const TBitmap& bg = Radar->BackgroundPicture;
  // Eight fix labels, one airport name, the runway and the VOR mast.
  EXPECT_GT(ColourStats(bg, Colour::ExitName).Count, 0);
  // Counted in blocks of 3 by 3 pixels, 74 of them for the runway.
  EXPECT_EQ(ColourStats(bg, Colour::AirportRunway).Count, 74 * 9);
  EXPECT_EQ(ColourStats(bg, Colour::VorTower).Count, 24 * 9);
  EXPECT_GT(ColourStats(bg, Colour::AirportName).Count, 0);
  // Each label at its place by its edge.
  struct Label {
    const char* Text;
    int X, Y;
  };
  const Label labels[] = {{"WSH", 162, 5},   {"BST", 432, 5},  {"TAM", 162, 402}, {"MIA", 432, 402},
                          {"CHI", -2, 60},   {"DAL", -2, 200}, {"NOR", -2, 340},  {"LON", 582, 200}};
  // Holds nothing but the texts, so below only the two text colours are compared, pixel by pixel
  // in both directions: a missing letter and a stray one both fail.
  TBitmap expected(bg.Width(), bg.Height());
  for (const Label& l : labels)
    BlockFont::DrawSmallText(expected, Radar->Scope.Left + l.X, Radar->Scope.Top + l.Y, l.Text, Colour::ExitName);
  BlockFont::DrawSmallText(expected, Radar->Scope.Left + 240 - 16, Radar->Scope.Top + 200 + 24, "ATL", Colour::AirportName);
  for (TColor text : {Colour::ExitName, Colour::AirportName})
    for (int y = 0; y < bg.Height(); ++y)
      for (int x = 0; x < bg.Width(); ++x)
        ASSERT_EQ(bg.GetPixel(x, y) == text, expected.GetPixel(x, y) == text) << x << "," << y;
  for (TColor moving : {Colour::VorBlink, Colour::RadarDishColor, Colour::AirportDepartDot, Colour::AirportLandDot})
    EXPECT_EQ(ColourStats(bg, moving).Count, 0);
}

TEST_F(AtlantaTest, FrameAddsLightsBeaconAndDish) {
  // Larger than the frame needs, to leave room for the offset of 10.
  TBitmap window(650, 560);
  Radar->Draw(10, 10, window);
  const TBitmap& f = Radar->FramePicture;
  // Phase 0 of everything: four lamps in two rows on each side of the runway, the
  // beacon's dot, the dish's first picture.
  const TPixelStats depart = ColourStats(f, Colour::AirportDepartDot);
  EXPECT_EQ(depart.Count, 8 * 9);
  // In the picture a block at scope position (0, 0) begins at (5, 120). The lamps start 80 left of
  // the airport, at x 165, and 3 above it, at y 317.
  EXPECT_EQ(depart.Left, 5 + 240 - 80);
  EXPECT_EQ(depart.Top, 120 + 200 - 3);
  const TPixelStats land = ColourStats(f, Colour::AirportLandDot);
  EXPECT_EQ(land.Count, 8 * 9);
  EXPECT_EQ(land.Left, 5 + 240 + 40);
  const TPixelStats beacon = ColourStats(f, Colour::VorBlink);
  EXPECT_EQ(beacon.Count, 9);
  EXPECT_EQ(beacon.Left, 5 + 450);
  EXPECT_EQ(beacon.Top, 120 + 200 - 30);
  EXPECT_EQ(ColourStats(f, Colour::RadarDishColor).Count, 36 * 9);
  // The window gets the frame at the offset asked for.
  EXPECT_EQ(window.GetPixel(10 + depart.Left, 10 + depart.Top), Colour::AirportDepartDot);
  // The frame starts from the still picture.
  EXPECT_EQ(f.GetPixel(5 + 60, 120 + 20), Colour::RadarDot);
}

TEST_F(AtlantaTest, ArrivalFromMiamiHoldsRightAtTheVor) {
  Radar->SpawnFromLog("MA", 0, 18000, 0);
  TAirplane* a = Radar->Slot(1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Position.x, 450);
  EXPECT_EQ(a->Position.y, 400);
  EXPECT_EQ(a->Heading, 0);
  // Ten cells north along route line 6, a jet taking 200 ticks a cell.
  for (int i = 0; i < 2000 && !(a->Position.x == 450 && a->Position.y == 200); ++i) {
    Radar->Tick();
    // The aircraft must stay in its slot throughout, or the pointer would no longer be valid.
    ASSERT_EQ(Radar->Slot(1), a);
  }
  // The loop also ends when its 2000 ticks run out, so arrival has to be checked separately.
  ASSERT_EQ(a->Position.x, 450);
  ASSERT_EQ(a->Position.y, 200);
  EXPECT_EQ(a->Heading, 1);  // turned right over the VOR
  EXPECT_EQ(a->TurnDirection, tdRight);
  std::vector<int> headings;
  for (int cell = 0; cell < 7; ++cell) {
    // Headings count in eighths of a circle, and one turn to the right is made per cell. Read
    // after each cell they run from 2 to 7 and then back to 0.
    for (int i = 0; i < 200; ++i) Radar->Tick();
    headings.push_back(a->Heading);
  }
  EXPECT_EQ(headings, (std::vector<int>{2, 3, 4, 5, 6, 7, 0}));
  // The eighth side of the octagon, flown on heading 0, closes the circuit.
  for (int i = 0; i < 200; ++i) Radar->Tick();
  EXPECT_EQ(a->Position.x, 450);  // round the octagon and back over the VOR
  EXPECT_EQ(a->Position.y, 200);
}

TEST(MapRegistry, BuildsAtlantaByItsExactName) {
  auto radar = CreateMapByName("Atlanta");
  ASSERT_NE(radar, nullptr);
  EXPECT_NE(dynamic_cast<TAtlanta*>(radar.get()), nullptr);
  EXPECT_EQ(radar->MapName, "Atlanta");
  EXPECT_EQ(radar->Objects.size(), 11u);
  // Other case, extra spaces, a shortened or a longer name must all give null, so the lookup
  // neither trims nor matches beginnings.
  for (const char* name : {"atlanta", "ATLANTA", "Atlanta ", " Atlanta", "", "Atlant", "Atlanta - Morning"})
    EXPECT_EQ(CreateMapByName(name), nullptr) << '"' << name << '"';
}
