#include "sim/Denver.h"

#include "ui/Colours.h"

namespace {

// 5 columns x 7 rows: a pair of lights 12 pixels apart that climbs one row per phase
// and wraps from the top row to the bottom one, towards the runway on the landing side.
const char* const DenverLightPatterns[6] = {
    "          W   W                    ",
    "     W   W                         ",
    "W   W                         W   W",
    "                         W   W     ",
    "                    W   W          ",
    "               W   W               ",
};

constexpr int RunwayRows = 16, RunwayColumns = 3;

}  // namespace

void TAirportDenver::DrawRunway(TAirport& airport) {
  for (int r = 0; r < RunwayRows; ++r)
    for (int c = 0; c < RunwayColumns; ++c)
      airport.PlotBlock(airport.Location.x - 3 + 3 * c, airport.Location.y + 3 * r, Colour::AirportRunway);
}

const char* TAirportDenver::LightPatternOf(std::int32_t phase) {
  return DenverLightPatterns[(phase >= 0 && phase <= 5) ? phase : 0];
}

void TAirportDenver::DrawBackground() {
  DrawRunway(*this);
  // The code reads downwards, one letter every 20 pixels, west of the runway.
  for (size_t i = 0; i < AirportName.size() && i < 3; ++i)
    DrawLabel(Location.x - 20, Location.y - 5 + 20 * int(i), AirportName.substr(i, 1), Colour::AirportName);
}

void TAirportDenver::NextLightPhase() {
  if (++LightPhase > 5) LightPhase = 0;
}

std::string TAirportDenver::GetLightPattern() {
  LightColumns = 5;
  LightRows = 7;
  DepartureX = -6;
  DepartureY = -30;
  LandingX = -6;
  LandingY = 50;
  return LightPatternOf(LightPhase);
}

void TDenver::BuildMap() {
  MapName = "Denver";

  // The range along the western edge. A few points come more than once; the extra
  // mountains stand on the same spot and change nothing on the scope.
  AddMountain({1, 1});
  AddMountain({3, 1});
  AddMountain({0, 2});
  AddMountain({1, 3});
  AddMountain({2, 2});
  AddMountain({1, 3});
  AddMountain({0, 2});
  AddMountain({1, 5});
  AddMountain({3, 3});
  AddMountain({1, 3});
  AddMountain({2, 4});
  AddMountain({3, 5});
  AddMountain({4, 6});
  AddMountain({2, 6});
  AddMountain({0, 6});
  AddMountain({3, 7});
  AddMountain({1, 7});
  AddMountain({2, 8});
  AddMountain({3, 9});
  AddMountain({1, 9});
  AddMountain({3, 10});
  AddMountain({1, 11});
  AddMountain({0, 12});
  AddMountain({3, 12});
  AddMountain({1, 13});
  AddMountain({2, 14});
  AddMountain({4, 14});
  AddMountain({3, 15});
  AddMountain({4, 15});
  AddMountain({3, 16});
  AddMountain({1, 16});
  AddMountain({2, 17});
  AddMountain({0, 18});
  AddMountain({3, 19});
  AddMountain({1, 19});
  AddMountain({2, 20});
  AddMountain({0, 20});

  AddCity({15, 20}, "FTW");
  AddCity({10, 20}, "ELP");
  AddCity({5, 20}, "VGS");
  AddCity({0, 15}, "LA");
  AddCity({20, 15}, "WSH");
  AddCity({10, 0}, "CAL");
  AddCity({16, 0}, "MIN");
  AddCity({20, 5}, "NY");
  AddCity({0, 5}, "SEA");

  // Landings come in northbound from the cell south of the runway; the VOR stands
  // eight cells further south.
  TAirport::Create<TAirportDenver>(this, "DNV", {10, 8}, {10, 7}, {10, 15});

  // The order matters to the traffic schedule: a plan it draws moves to the end, and
  // the last three are never drawn.
  AddFlightPlan("DF", 0, 0, tdNone);
  AddFlightPlan("DE", 0, 0, tdNone);
  AddFlightPlan("DV", 0, 0, tdNone);
  AddFlightPlan("DL", 0, 0, tdNone);
  AddFlightPlan("DW", 0, 0, tdNone);
  AddFlightPlan("DC", 0, 0, tdNone);
  AddFlightPlan("DM", 0, 0, tdNone);
  AddFlightPlan("DN", 0, 0, tdNone);
  AddFlightPlan("DS", 0, 0, tdNone);
  AddFlightPlan("DD", 0, 0, tdNone);
  AddFlightPlan("FD", 7, 1, tdRight);
  AddFlightPlan("ED", 0, 1, tdLeft);
  AddFlightPlan("VD", 1, 1, tdLeft);
  AddFlightPlan("LD", 2, 1, tdLeft);
  AddFlightPlan("WD", 6, 1, tdRight);
  AddFlightPlan("CD", 4, 1, tdLeft);
  AddFlightPlan("MD", 4, 0, tdNone);
  AddFlightPlan("ND", 5, 0, tdNone);
  AddFlightPlan("SD", 3, 0, tdNone);
  AddFlightPlan("SN", 2, 0, tdNone);
  AddFlightPlan("NS", 6, 0, tdNone);
  AddFlightPlan("LW", 2, 0, tdNone);
  AddFlightPlan("WL", 6, 0, tdNone);
  AddFlightPlan("CE", 4, 0, tdNone);
  AddFlightPlan("EC", 0, 0, tdNone);
  AddFlightPlan("SF", 3, 0, tdNone);
  AddFlightPlan("FS", 7, 0, tdNone);

  AddRadarDish(17.5, 9.5);
}

void TDenver::DrawRoutes() {
  // South: FTW diagonally across the VOR to SEA, and the southern and side fixes in
  // to the VOR, which leads north to the runway.
  DrawRouteLine({15, 20}, {0, 5});
  DrawRouteLine({10, 20}, {10, 16});
  DrawRouteLine({5, 20}, {9, 16});
  DrawRouteLine({0, 15}, {9, 15});
  DrawRouteLine({20, 15}, {11, 15});
  DrawRouteLine({10, 14}, {10, 10});
  // North: the airway along row 5 with its branches from CAL and MIN.
  DrawRouteLine({0, 5}, {20, 5});
  DrawRouteLine({10, 0}, {10, 5});
  DrawRouteLine({16, 0}, {10, 6});
}
