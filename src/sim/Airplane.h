#pragma once
// One aircraft under the controller's responsibility: plan, call sign, position,
// heading, altitude, fuel and delay, from being scheduled to leaving, landing or
// crashing. TConcorde and TSport differ only in call sign, speed and picture.
#include <cstdint>
#include <string>

#include "sim/Root.h"
#include "base/Altitude.h"
#include "base/Heading.h"
#include "base/Ticker.h"

class TFlightPlan;
class TRandom;

enum TAirplaneState : std::uint8_t {
  Scheduled = 0,
  Spawning = 1,
  Airborne = 2,
  Waiting = 3,
  Stopped = 4,
};

// Event bits a movement step adds to Flags.
enum : std::int32_t {
  efHandOff = 0x800,
  efWrongExitAlt = 0x1000,
  efWrongExitFix = 0x2000,
  efLandedElsewhere = 0x4000,
  efLanded = 0x8000,
  efAirportCrash = 0x10000,
  efCollision = 0x20000,
  efFuelCrash = 0x40000,
  efMountainCrash = 0x100000,
};
constexpr std::int32_t CrashMask = 0x173400;

// Moves a scope position one step in a heading: the radar's aircraft step (3, 2), or
// one pixel per axis with unitStep (the storm's drift).
void StepPosition(const TRadar* radar, TLocation& position, THeading heading, bool unitStep);

// "UN", "AM" or "DL" with equal chance.
std::string RandomAirline(TRandom& random);

class TAirplane : public TRoot {
 public:
  explicit TAirplane(TRadar* radar);
  ~TAirplane() override;

  void DrawFrame() override;
  void TickObject() override;
  virtual std::string GetSprite() const;

  void Activate();
  void MoveStep();
  void StepAltitude();
  void StepHeading();
  void NextBlinkPhase();

  // The clearance being built and the radio.
  void SetSelected(bool value);
  bool PendUp();
  bool PendDown();
  bool PendLeft();
  bool PendRight();
  std::string ClearanceText() const;
  void Issue();
  void Report();
  std::string PendingSprite() const;
  std::string CurrentSprite() const;
  std::string AltitudeChar() const;
  std::string LetterText() const;

  std::int32_t Letter = 0;
  bool Selected = false;
  TLocation LastGridPoint;
  TLocation Position;
  TTicker BlinkTicker;
  TTicker MoveTicker;
  std::int32_t BlinkPhase = 0;
  std::uint8_t State = Scheduled;
  TFlightPlan* Plan = nullptr;
  std::int32_t Fuel = 0;
  std::int32_t Delay = 0;
  std::int32_t AltitudeFeet = 0;
  THeading Heading = 0;
  TAltitude Level = 0;
  THeading TargetHeading = 0;
  TAltitude TargetLevel = 0;
  TTurnDirection TurnDirection = 0;
  bool Holding = false;
  TTurnDirection HoldDirection = 0;
  THeading PendingHeading = 0;
  TAltitude PendingLevel = 0;
  bool PendingHold = false;
  TTurnDirection PendingTurn = 0;
  std::string CallSign;
  std::int32_t SpawnTime = 0;
  std::int32_t GridPointsPassed = 0;
  std::int32_t Flags = 0;

  // Which class this is, for the driver and the log: "TAirplane", "TConcorde", "TSport".
  virtual const char* ClassName() const { return "TAirplane"; }
};

class TConcorde : public TAirplane {
 public:
  explicit TConcorde(TRadar* radar);
  std::string GetSprite() const override;
  const char* ClassName() const override { return "TConcorde"; }
};

class TSport : public TAirplane {
 public:
  explicit TSport(TRadar* radar);
  std::string GetSprite() const override;
  const char* ClassName() const override { return "TSport"; }
};
