#include "sim/Washington.h"

#include "sim/Denver.h"
#include "ui/Colours.h"

namespace {

constexpr int LightRowCount = 7, LightColumnCount = 5;

}  // namespace

void TAirportWashington::DrawBackground() {
  TAirportDenver::DrawRunway(*this);
  for (size_t i = 0; i < AirportName.size() && i < 3; ++i)
    DrawLabel(Location.x - 20, Location.y + 20 * int(i), AirportName.substr(i, 1), Colour::AirportName);
}

void TAirportWashington::NextLightPhase() {
  if (++LightPhase > 5) LightPhase = 0;
}

std::string TAirportWashington::GetLightPattern() { return TAirportDenver::LightPatternOf(LightPhase); }

void TAirportWashington::DrawFrame() {
  const std::string pattern = GetLightPattern();
  for (int r = 0; r < LightRowCount; ++r)
    for (int c = 0; c < LightColumnCount; ++c) {
      const size_t i = size_t(LightColumnCount * r + c);
      if (i >= pattern.size() || pattern[i] != 'W') continue;
      PlotBlock(Location.x - 6 + 3 * c, Location.y - 30 + 3 * r, Colour::AirportDepartDot);
      PlotBlock(Location.x - 6 + 3 * c, Location.y + 50 + 3 * r, Colour::AirportLandDot);
    }
}

void TWashington::BuildMap() {
  MapName = "Washington";

  AddCity({3, 0}, "CHI");
  AddCity({0, 3}, "STL");
  AddCity({20, 3}, "NY");
  AddCity({0, 7}, "LA");
  AddCity({20, 7}, "PAR");
  AddCity({0, 11}, "FTW");
  AddCity({11, 20}, "ATL");
  AddCity({15, 20}, "MIA");
  AddCity({20, 16}, "BER");

  // DUL takes landings westbound with its VOR eleven cells out east; WSH northbound
  // with its VOR three cells south.
  TAirport::Create<TAirport>(this, "DUL", {6, 7}, {5, 7}, {16, 7});
  TAirport::Create<TAirportWashington>(this, "WSH", {15, 14}, {15, 13}, {15, 16});

  // The order matters to the traffic schedule: a plan it draws moves to the end, and
  // the last three are never drawn.
  AddFlightPlan("DC", 6, 0, tdNone);
  AddFlightPlan("DS", 6, 0, tdNone);
  AddFlightPlan("DL", 6, 0, tdNone);
  AddFlightPlan("DF", 6, 0, tdNone);
  AddFlightPlan("DA", 6, 0, tdNone);
  AddFlightPlan("DM", 6, 0, tdNone);
  AddFlightPlan("DB", 6, 0, tdNone);
  AddFlightPlan("DP", 6, 0, tdNone);
  AddFlightPlan("DN", 6, 0, tdNone);
  AddFlightPlan("WA", 0, 0, tdNone);
  AddFlightPlan("WM", 0, 0, tdNone);
  AddFlightPlan("WB", 0, 0, tdNone);
  AddFlightPlan("WC", 0, 0, tdNone);
  AddFlightPlan("WN", 0, 0, tdNone);
  AddFlightPlan("WW", 0, 0, tdNone);
  AddFlightPlan("WD", 0, 0, tdNone);
  AddFlightPlan("DW", 6, 0, tdNone);
  AddFlightPlan("DD", 6, 0, tdNone);
  AddFlightPlan("CD", 3, 0, tdNone);
  AddFlightPlan("SD", 2, 0, tdNone);
  AddFlightPlan("LD", 2, 1, tdLeft);
  AddFlightPlan("FD", 2, 0, tdNone);
  AddFlightPlan("AD", 0, 0, tdNone);
  AddFlightPlan("MD", 0, 1, tdLeft);
  AddFlightPlan("BD", 6, 1, tdLeft);
  AddFlightPlan("PD", 6, 1, tdRight);
  AddFlightPlan("ND", 5, 1, tdRight);
  AddFlightPlan("AW", 1, 1, tdLeft);
  AddFlightPlan("MW", 0, 1, tdLeft);
  AddFlightPlan("BW", 6, 1, tdLeft);
  AddFlightPlan("CW", 3, 0, tdNone);
  AddFlightPlan("NW", 5, 0, tdNone);

  AddRadarDish(2.5, 17.5);
  AddWhiteHouse(15.5, 10);
  AddCapitol(14, 9);
}

void TWashington::DrawRoutes() {
  // CHI, FTW, LA and STL gather west of DUL.
  DrawRouteLine({3, 0}, {3, 7});
  DrawRouteLine({0, 11}, {3, 8});
  DrawRouteLine({0, 7}, {3, 7});
  DrawRouteLine({0, 3}, {3, 6});
  // The long diagonal from CHI to just north of WSH.
  DrawRouteLine({3, 0}, {14, 11});
  // MIA, ATL and BER in to the WSH VOR.
  DrawRouteLine({15, 20}, {15, 17});
  DrawRouteLine({11, 20}, {14, 17});
  DrawRouteLine({20, 16}, {16, 16});
  // From the DUL VOR west to the runway, and NY and PAR in to that VOR.
  DrawRouteLine({16, 7}, {9, 7});
  DrawRouteLine({20, 3}, {17, 6});
  DrawRouteLine({20, 7}, {17, 7});
}
