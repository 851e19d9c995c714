#pragma once
// Washington: two airports (DUL west of the centre, WSH by the landmarks), nine exit
// fixes, a radar dish, the White House and the Capitol.
#include <string>

#include "sim/Airport.h"
#include "sim/Radar.h"

// The Denver airport's north-south runway and lights, with the code 5 pixels lower.
// Its lights keep a fixed geometry rather than the light fields.
class TAirportWashington : public TAirport {
 public:
  void DrawFrame() override;
  void DrawBackground() override;
  void NextLightPhase() override;
  std::string GetLightPattern() override;

 protected:
  // Built only through TAirport::Create, which puts it and its VOR on the scope.
  using TAirport::TAirport;
};

class TWashington : public TRadar {
 public:
  void DrawRoutes() override;
  void BuildMap() override;
};
