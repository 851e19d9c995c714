#pragma once
// New York: two airports (RYX south-east, LGA with its diagonal runway to the north),
// six exit fixes, a radar dish and a long diagonal airway from MON towards PAR.
#include <string>

#include "sim/Airport.h"
#include "sim/Radar.h"

// Looks exactly like the plain airport.
class TAirportNewYork : public TAirport {
 protected:
  // Built only through TAirport::Create, which puts it and its VOR on the scope.
  using TAirport::TAirport;
};

// A diagonal runway for landings towards the north-east, and no lights at all.
class TAirportLogan : public TAirport {
 public:
  void DrawBackground() override;
  std::string GetLightPattern() override;

 protected:
  using TAirport::TAirport;
};

class TNewYork : public TRadar {
 public:
  void DrawRoutes() override;
  void BuildMap() override;
};
