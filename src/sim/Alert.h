#pragma once
// Everything that goes wrong on the scope becomes an alert, shown one at a time in
// the panel. Crash and wrong-exit alerts take over their aircraft and destroy it
// when they end.
#include <cstdint>
#include <string>

class TAirplane;

enum : std::int32_t {
  akFuel = 2,
  akWeatherCrash = 1024,
  akWrongExitAlt = 4096,
  akWrongExitFix = 8192,
  akAirportCrash = 0x10000,
  akCollision = 0x20000,
  akFuelCrash = 0x40000,
  akConflict = 0x80000,
  akMountainCrash = 0x100000,
};
constexpr std::int32_t AlertOwnsMask = 0x173400;

// The one kind an alert is shown and counted as: the kind itself, or with several
// causes at once the first of them that the statistics count; 0 when none is.
std::int32_t ShownKind(std::int32_t kind);

class TAlert {
 public:
  static TAlert* CreateConflict(TAirplane* a, TAirplane* b);
  TAlert(TAirplane* airplane, std::int32_t kind, const std::string& message);
  ~TAlert();
  TAlert(const TAlert&) = delete;
  TAlert& operator=(const TAlert&) = delete;

  bool OwnsAirplane() const { return (Kind & AlertOwnsMask) != 0; }

  TAirplane* Airplane = nullptr;
  TAirplane* SecondAirplane = nullptr;
  std::string Line1, Line2;
  std::string Message;
  std::int32_t Kind = 0;
  // A conflict's alert that begins it, rather than one more round of a conflict that
  // goes on: a pad rumbles once a conflict.
  bool Begins = true;

 private:
  TAlert() = default;
};
