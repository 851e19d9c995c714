#include "sim/London.h"

#include "sim/Airport.h"

void TLondon::BuildMap() {
  MapName = "London";

  AddCity({20, 5}, "AMS");
  AddCity({20, 0}, "KOP");
  AddCity({10, 20}, "MAD");
  AddCity({15, 20}, "PAR");
  AddCity({0, 0}, "DUB");
  AddCity({0, 5}, "NY");
  AddCity({20, 15}, "COL");

  TAirport::Create<TAirport>(this, "LON", {8, 5}, {7, 5}, {15, 5});
  TAirport::Create<TAirport>(this, "GAT", {7, 15}, {6, 15}, {10, 15});

  // The order matters to the traffic schedule: a plan it draws moves to the end, and
  // the last three are never drawn.
  AddFlightPlan("LD", 6, 0, tdNone);
  AddFlightPlan("LN", 6, 0, tdNone);
  AddFlightPlan("LK", 6, 0, tdNone);
  AddFlightPlan("LA", 6, 0, tdNone);
  AddFlightPlan("LM", 6, 0, tdNone);
  AddFlightPlan("LP", 6, 0, tdNone);
  AddFlightPlan("GA", 6, 0, tdNone);
  AddFlightPlan("GC", 6, 0, tdNone);
  AddFlightPlan("GM", 6, 0, tdNone);
  AddFlightPlan("LL", 6, 0, tdNone);
  AddFlightPlan("GG", 6, 0, tdNone);
  AddFlightPlan("LG", 6, 0, tdNone);
  AddFlightPlan("GL", 6, 0, tdNone);
  AddFlightPlan("DL", 3, 0, tdNone);
  AddFlightPlan("NL", 2, 1, tdLeft);
  AddFlightPlan("KL", 5, 1, tdRight);
  // A hold direction without the hold: this one flies straight past the VOR.
  AddFlightPlan("AL", 6, 0, tdRight);
  AddFlightPlan("MG", 0, 0, tdNone);
  AddFlightPlan("PL", 0, 1, tdLeft);
  AddFlightPlan("PG", 0, 1, tdLeft);
  AddFlightPlan("AG", 5, 1, tdRight);
  AddFlightPlan("CG", 6, 1, tdRight);
}

void TLondon::DrawRoutes() {
  // KOP, AMS and PAR in to the LON VOR.
  DrawRouteLine({20, 0}, {15, 5});
  DrawRouteLine({20, 5}, {15, 5});
  // AMS and COL in to the GAT VOR; PAR north to the LON VOR; PAR and MAD in to the
  // GAT VOR.
  DrawRouteLine({20, 5}, {10, 15});
  DrawRouteLine({20, 15}, {10, 15});
  DrawRouteLine({15, 20}, {15, 5});
  DrawRouteLine({15, 20}, {10, 15});
  DrawRouteLine({10, 20}, {10, 15});
  // DUB and NY meet west of LON.
  DrawRouteLine({0, 0}, {5, 5});
  DrawRouteLine({0, 5}, {5, 5});
}
