#include "sim/Atlanta.h"

#include "sim/Airport.h"

void TAtlanta::BuildMap() {
  MapName = "Atlanta";

  AddCity({6, 0}, "WSH");
  AddCity({15, 0}, "BST");
  AddCity({6, 20}, "TAM");
  AddCity({15, 20}, "MIA");
  AddCity({0, 3}, "CHI");
  AddCity({0, 10}, "DAL");
  AddCity({0, 17}, "NOR");
  AddCity({20, 10}, "LON");

  // Landings come in from the east; the VOR stands seven cells out on that line.
  TAirport::Create<TAirport>(this, "ATL", {9, 10}, {8, 10}, {15, 10});

  // The order matters to the traffic schedule: a plan it draws moves to the end, and
  // the last three are never drawn.
  AddFlightPlan("AW", 6, 0, tdNone);
  AddFlightPlan("AC", 6, 0, tdNone);
  AddFlightPlan("AD", 6, 0, tdNone);
  AddFlightPlan("AN", 6, 0, tdNone);
  AddFlightPlan("AT", 6, 0, tdNone);
  AddFlightPlan("AM", 6, 0, tdNone);
  AddFlightPlan("AL", 6, 0, tdNone);
  AddFlightPlan("AB", 6, 0, tdNone);
  AddFlightPlan("AA", 6, 0, tdNone);
  AddFlightPlan("WA", 3, 0, tdNone);
  AddFlightPlan("CA", 2, 0, tdNone);
  AddFlightPlan("DA", 2, 1, tdLeft);
  AddFlightPlan("NA", 2, 0, tdNone);
  AddFlightPlan("TA", 1, 0, tdNone);
  AddFlightPlan("MA", 0, 1, tdRight);
  AddFlightPlan("LA", 6, 1, tdRight);
  AddFlightPlan("BA", 4, 1, tdRight);
  AddFlightPlan("BM", 4, 0, tdNone);
  AddFlightPlan("MB", 0, 0, tdNone);
  AddFlightPlan("WT", 4, 0, tdNone);
  AddFlightPlan("TW", 0, 0, tdNone);

  AddRadarDish(17.5, 4.5);
}

void TAtlanta::DrawRoutes() {
  // West: the arms from NOR, DAL, CHI, TAM and WSH meet around (6, 10).
  DrawRouteLine({0, 17}, {6, 11});
  DrawRouteLine({0, 10}, {6, 10});
  DrawRouteLine({0, 3}, {6, 9});
  DrawRouteLine({6, 20}, {6, 9});
  DrawRouteLine({6, 0}, {6, 9});
  // East: MIA, BST and LON meet at the VOR, which leads in to the runway.
  DrawRouteLine({15, 20}, {15, 11});
  DrawRouteLine({15, 0}, {15, 8});
  DrawRouteLine({20, 10}, {16, 10});
  DrawRouteLine({15, 10}, {10, 10});
}
