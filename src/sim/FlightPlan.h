#pragma once
// A flight plan: two letters naming where an aircraft comes from and where it must
// go, with its entry heading, standing hold instruction and expected route length.
#include <cstdint>
#include <memory>
#include <string>

#include "base/Heading.h"

class TRadar;
class TRoot;
class TAirplane;

class TFlightPlan {
 public:
  TFlightPlan(TRadar* radar, const std::string& code, THeading heading, std::uint8_t hold,
              std::uint8_t holdDirection);

  void ComputeRouteLength();
  bool IsOverflight() const;
  std::unique_ptr<TAirplane> CreateAirplane(TRadar* radar) const;

  std::uint8_t Hold = 0;
  std::uint8_t HoldDirection = 0;
  std::int32_t RouteLength = 0;
  THeading InitialHeading = 0;
  TRadar* Radar = nullptr;
  std::string Code;
  TRoot* Origin = nullptr;
  TRoot* Destination = nullptr;
};
