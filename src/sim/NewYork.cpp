#include "sim/NewYork.h"

#include "ui/Colours.h"

namespace {

constexpr int RunwayRows = 11;

}  // namespace

void TAirportLogan::DrawBackground() {
  // Without lights there is nothing to animate: the light phase stays where it is.
  LightTicker.reset();
  // Three blocks a row, each row one column further left and only 2 pixels lower, so
  // the blocks overlap into a solid band rising from the lower left to the upper right.
  for (int r = 0; r < RunwayRows; ++r)
    for (int c = 10 - r; c <= 12 - r; ++c) PlotBlock(Location.x - 30 + 3 * c, Location.y + 2 * r, Colour::AirportRunway);
  DrawLabel(Location.x - 10, Location.y + 20, AirportName, Colour::AirportName);
}

std::string TAirportLogan::GetLightPattern() {
  LightColumns = 0;
  LightRows = 0;
  DepartureX = -80;
  DepartureY = -3;
  LandingX = 40;
  LandingY = -3;
  return std::string();
}

void TNewYork::BuildMap() {
  MapName = "New York";

  AddCity({5, 0}, "MON");
  AddCity({15, 0}, "BST");
  AddCity({0, 15}, "CHI");
  AddCity({5, 20}, "ATL");
  AddCity({15, 20}, "WSH");
  AddCity({20, 15}, "PAR");

  // RYX takes landings westbound; LGA north-eastbound from the cell below-left of it.
  TAirport::Create<TAirportNewYork>(this, "RYX", {10, 15}, {9, 15}, {15, 15});
  TAirport::Create<TAirportLogan>(this, "LGA", {9, 6}, {10, 5}, {5, 10});

  // The order matters to the traffic schedule: a plan it draws moves to the end, and
  // the last three are never drawn.
  AddFlightPlan("RC", 6, 0, tdNone);
  AddFlightPlan("RM", 6, 0, tdNone);
  AddFlightPlan("RA", 6, 0, tdNone);
  AddFlightPlan("RP", 6, 0, tdNone);
  AddFlightPlan("RW", 6, 0, tdNone);
  AddFlightPlan("RB", 6, 0, tdNone);
  AddFlightPlan("LC", 1, 0, tdNone);
  AddFlightPlan("LB", 1, 0, tdNone);
  AddFlightPlan("LA", 1, 0, tdNone);
  AddFlightPlan("LM", 1, 0, tdNone);
  AddFlightPlan("RL", 6, 0, tdNone);
  AddFlightPlan("RR", 6, 0, tdNone);
  AddFlightPlan("LR", 1, 0, tdNone);
  AddFlightPlan("LL", 1, 0, tdNone);
  AddFlightPlan("CR", 2, 1, tdRight);
  AddFlightPlan("MR", 3, 0, tdNone);
  AddFlightPlan("AR", 1, 0, tdNone);
  AddFlightPlan("PR", 6, 1, tdRight);
  AddFlightPlan("WR", 0, 1, tdRight);
  AddFlightPlan("BR", 4, 1, tdLeft);
  AddFlightPlan("CL", 1, 1, tdLeft);
  AddFlightPlan("BL", 5, 1, tdRight);
  AddFlightPlan("AL", 0, 1, tdLeft);
  AddFlightPlan("ML", 4, 1, tdRight);
  AddFlightPlan("MA", 4, 0, tdNone);
  AddFlightPlan("AM", 0, 0, tdNone);
  AddFlightPlan("CB", 1, 0, tdNone);
  AddFlightPlan("BC", 5, 0, tdNone);
  AddFlightPlan("WB", 0, 0, tdNone);
  AddFlightPlan("BW", 4, 0, tdNone);
  AddFlightPlan("PM", 7, 0, tdNone);
  AddFlightPlan("MP", 3, 0, tdNone);

  AddRadarDish(17.5, 4.5);
}

void TNewYork::DrawRoutes() {
  // MON, ATL and CHI in to the LGA VOR (CHI with an arm eastwards too), and from the
  // VOR towards the LGA runway.
  DrawRouteLine({5, 0}, {5, 8});
  DrawRouteLine({5, 20}, {5, 11});
  DrawRouteLine({0, 15}, {6, 15});
  DrawRouteLine({0, 15}, {4, 11});
  DrawRouteLine({5, 10}, {8, 7});
  // WSH, BST and PAR in to the RYX VOR, and from it towards the RYX runway.
  DrawRouteLine({15, 20}, {15, 16});
  DrawRouteLine({15, 0}, {15, 13});
  DrawRouteLine({20, 15}, {16, 15});
  DrawRouteLine({15, 15}, {12, 15});
  // The long diagonal from MON towards PAR, and BST towards LGA.
  DrawRouteLine({5, 0}, {19, 14});
  DrawRouteLine({15, 0}, {11, 4});
}
