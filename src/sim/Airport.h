#pragma once
// An airport: runway picture and name, two groups of animated lights, its VOR and
// the approach point landing aircraft must come from. Map airports derive from it
// and change only how it looks.
#include <cstdint>
#include <memory>
#include <string>

#include "sim/Root.h"
#include "base/Ticker.h"

class TAirport : public TRoot {
 public:
  // Adds itself and then its VOR to the radar's object list; returns the airport.
  template <class TKind = TAirport>
  static TKind* Create(TRadar* radar, const std::string& name, TLocation approachCell, TLocation airportCell,
                       TLocation vorCell) {
    auto* a = new TKind(radar, name, approachCell, airportCell);
    a->Register(vorCell);
    return a;
  }

  void DrawFrame() override;
  void DrawBackground() override;
  void TickObject() override;
  virtual void NextLightPhase();
  virtual std::string GetLightPattern();
  bool IsApproachFrom(TLocation point) const;

  std::int32_t LightColumns = 13, LightRows = 3;
  std::int32_t DepartureX = -80, DepartureY = -3;
  std::int32_t LandingX = 40, LandingY = -3;
  std::int32_t LightPhase = 0;
  TLocation ApproachPoint;
  std::unique_ptr<TTicker> LightTicker;
  std::string AirportName;

 protected:
  TAirport(TRadar* radar, const std::string& name, TLocation approachCell, TLocation airportCell);

 private:
  void Register(TLocation vorCell);
};
