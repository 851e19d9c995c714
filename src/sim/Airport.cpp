#include "sim/Airport.h"

#include "sim/Scenery.h"
#include "base/Errors.h"
#include "sim/Radar.h"
#include "ui/Colours.h"

namespace {

const char* const RunwayPicture =
    "YYYYYYYYYYYYYYYYYYYYYYYYYY   YYYYYYYYYYYYYYYYYYYYYYY   YYY              YYYY      YYYYYYYYYYYYYYYYYY    ";
constexpr int RunwayColumns = 26;

// A row of lights, a dark row and the same row again; each phase moves the lights one
// column to the left.
const char* const LightPatterns[4] = {
    "W   W   W   W             W   W   W   W",
    "   W   W   W                 W   W   W ",
    "  W   W   W                 W   W   W  ",
    " W   W   W                 W   W   W   ",
};

}  // namespace

TAirport::TAirport(TRadar* radar, const std::string& name, TLocation approachCell, TLocation airportCell)
    : TRoot(radar) {
  if (name.empty()) throw EGameError("failure");
  AirportName = name;
  Name = name.substr(0, 1);
  Location = TLocation{airportCell.x * radar->CellWidth, airportCell.y * radar->CellHeight};
  ApproachPoint = TLocation{approachCell.x * radar->CellWidth, approachCell.y * radar->CellHeight};
  // Virtual dispatch at tick time, so a map airport's own animation runs.
  LightTicker = std::make_unique<TTicker>(1, [this] { NextLightPhase(); });
}

void TAirport::Register(TLocation vorCell) {
  // The list owns the airport from here on; the airport goes first so that a look-up
  // by its letter finds it rather than its VOR.
  Radar->AddObject(std::unique_ptr<TRoot>(this));
  Radar->AddObject(std::make_unique<TVor>(Radar, Name, vorCell));
}

bool TAirport::IsApproachFrom(TLocation point) const { return SameLocation(point, ApproachPoint); }

void TAirport::TickObject() {
  if (LightTicker) LightTicker->Tick();
}

void TAirport::NextLightPhase() {
  if (++LightPhase > 3) LightPhase = 0;
}

std::string TAirport::GetLightPattern() {
  LightColumns = 13;
  LightRows = 3;
  DepartureX = -80;
  DepartureY = -3;
  LandingX = 40;
  LandingY = -3;
  return LightPatterns[(LightPhase >= 0 && LightPhase <= 3) ? LightPhase : 0];
}

void TAirport::DrawBackground() {
  const std::string runway = RunwayPicture;
  for (size_t i = 0; i < runway.size(); ++i) {
    if (runway[i] != 'Y') continue;
    const int c = int(i) % RunwayColumns, r = int(i) / RunwayColumns;
    PlotBlock(Location.x - 40 + 3 * c, Location.y + 3 * r, Colour::AirportRunway);
  }
  DrawLabel(Location.x - 16, Location.y + 24, AirportName, Colour::AirportName);
}

void TAirport::DrawFrame() {
  const std::string pattern = GetLightPattern();
  if (pattern.empty()) return;
  size_t next = 0;
  for (int r = 0; r < LightRows; ++r) {
    for (int c = 0; c < LightColumns; ++c) {
      // A short pattern keeps repeating its last character.
      const char ch = next < pattern.size() ? pattern[next] : pattern.back();
      ++next;
      if (ch != 'W') continue;
      PlotBlock(Location.x + DepartureX + 3 * c, Location.y + DepartureY + 3 * r, Colour::AirportDepartDot);
      PlotBlock(Location.x + LandingX + 3 * c, Location.y + LandingY + 3 * r, Colour::AirportLandDot);
    }
  }
}
