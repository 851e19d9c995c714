#include "sim/Dallas.h"

#include "ui/Colours.h"

namespace {

// The plain airport's four patterns in the opposite order: the lights move one column
// to the right per phase.
const char* const DallasLightPatterns[4] = {
    " W   W   W                 W   W   W   ",
    "  W   W   W                 W   W   W  ",
    "   W   W   W                 W   W   W ",
    "W   W   W   W             W   W   W   W",
};

constexpr int RunwayRows = 2, RunwayColumns = 13;

}  // namespace

void TAirportDallas::DrawBackground() {
  for (int r = 0; r < RunwayRows; ++r)
    for (int c = 0; c < RunwayColumns; ++c) PlotBlock(Location.x - 15 + 3 * c, Location.y - 2 + 3 * r, Colour::AirportRunway);
  DrawLabel(Location.x - 10, Location.y + 16, AirportName, Colour::AirportName);
}

void TAirportDallas::NextLightPhase() {
  if (++LightPhase > 3) LightPhase = 0;
}

std::string TAirportDallas::GetLightPattern() {
  LightColumns = 13;
  LightRows = 3;
  DepartureX = 24;
  DepartureY = -3;
  LandingX = -52;
  LandingY = -3;
  return DallasLightPatterns[(LightPhase >= 0 && LightPhase <= 3) ? LightPhase : 0];
}

void TDallas::BuildMap() {
  MapName = "Dallas";

  AddCity({4, 20}, "MEX");
  AddCity({0, 16}, "ELP");
  AddCity({0, 11}, "LA");
  AddCity({0, 6}, "SEA");
  AddCity({20, 4}, "BST");
  AddCity({20, 18}, "TAM");
  AddCity({13, 0}, "CHI");
  AddCity({20, 11}, "ATL");

  // FTW takes landings westbound, DAL eastbound.
  TAirport::Create<TAirportFortWorth>(this, "FTW", {7, 11}, {6, 11}, {13, 11});
  TAirport::Create<TAirportDallas>(this, "DAL", {14, 5}, {15, 5}, {10, 5});

  // The order matters to the traffic schedule: a plan it draws moves to the end, and
  // the last three are never drawn. "FD" stands twice so that it comes up twice as
  // often.
  AddFlightPlan("FS", 6, 0, tdNone);
  AddFlightPlan("FL", 6, 0, tdNone);
  AddFlightPlan("FE", 6, 0, tdNone);
  AddFlightPlan("FM", 6, 0, tdNone);
  AddFlightPlan("FC", 6, 0, tdNone);
  AddFlightPlan("FB", 6, 0, tdNone);
  AddFlightPlan("FA", 6, 0, tdNone);
  AddFlightPlan("FT", 6, 0, tdNone);
  AddFlightPlan("FD", 6, 0, tdNone);
  AddFlightPlan("FD", 6, 0, tdNone);
  AddFlightPlan("DF", 2, 0, tdNone);
  AddFlightPlan("DD", 2, 0, tdNone);
  AddFlightPlan("SF", 2, 0, tdNone);
  AddFlightPlan("LF", 2, 1, tdRight);
  AddFlightPlan("EF", 2, 0, tdNone);
  AddFlightPlan("MF", 1, 1, tdRight);
  AddFlightPlan("CF", 4, 1, tdLeft);
  AddFlightPlan("BF", 5, 1, tdLeft);
  AddFlightPlan("AF", 6, 1, tdLeft);
  AddFlightPlan("TF", 7, 1, tdLeft);
  AddFlightPlan("MB", 1, 0, tdNone);
  AddFlightPlan("BM", 5, 0, tdNone);
  AddFlightPlan("AL", 6, 0, tdNone);
  AddFlightPlan("LA", 2, 0, tdNone);

  AddRadarDish(17.5, 4.5);
}

void TDallas::DrawRoutes() {
  // The western fixes gather towards FTW; MEX comes in to the VOR.
  DrawRouteLine({0, 6}, {4, 10});
  DrawRouteLine({0, 11}, {4, 11});
  DrawRouteLine({0, 16}, {4, 12});
  DrawRouteLine({4, 20}, {12, 12});
  // A star round the FTW VOR: ATL, the runway, TAM, BST and CHI.
  DrawRouteLine({13, 11}, {18, 11});
  DrawRouteLine({13, 11}, {9, 11});
  DrawRouteLine({13, 11}, {19, 17});
  DrawRouteLine({13, 11}, {19, 5});
  DrawRouteLine({13, 11}, {13, 1});
}
