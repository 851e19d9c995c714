#include "sim/Alert.h"

#include "sim/Airplane.h"
#include "sim/Radar.h"

namespace {

// One row per kind, in the order in which a crash with several causes looks for the
// cause it is shown and counted as.
struct TAlertKindRow {
  std::int32_t Kind;
  const char* Line1;
  const char* Line2;
  std::int32_t TRadar::*Counter;  // null: creating the alert counts nothing
};

const TAlertKindRow KindRows[] = {
    {akFuel, "  FUEL", " WARNING", nullptr},
    {akWeatherCrash, " CRASH ", "", &TRadar::WeatherLosses},
    {akWrongExitAlt, " WRONG", "EXIT ALT", &TRadar::BadAltExits},
    {akWrongExitFix, " WRONG", "EXIT FIX", &TRadar::BadDestExits},
    {akAirportCrash, " CRASH ", "", nullptr},
    {akCollision, " CRASH ", "", &TRadar::Collisions},
    {akFuelCrash, " CRASH ", "", &TRadar::FuelCrashes},
    {akConflict, "CONFLICT", "", nullptr},  // counted per tick shown, not here
    {akMountainCrash, " CRASH ", "", &TRadar::MountainCrashes},
};

const TAlertKindRow* RowOf(std::int32_t kind) {
  for (const auto& row : KindRows)
    if (row.Kind == kind) return &row;
  // Several causes at once (a collision over a mountain, a mountain inside the
  // storm): shown and counted as the first cause that has a counter, so that every
  // lost aircraft is counted exactly once.
  for (const auto& row : KindRows)
    if ((kind & row.Kind) && row.Counter) return &row;
  return nullptr;
}

}  // namespace

std::int32_t ShownKind(std::int32_t kind) {
  const TAlertKindRow* row = RowOf(kind);
  return row ? row->Kind : 0;
}

TAlert* TAlert::CreateConflict(TAirplane* a, TAirplane* b) {
  auto* alert = new TAlert();
  alert->Airplane = a;
  alert->SecondAirplane = b;
  alert->Kind = akConflict;
  alert->Line1 = "CONFLICT";
  return alert;
}

TAlert::TAlert(TAirplane* airplane, std::int32_t kind, const std::string& message)
    : Airplane(airplane), Message(message), Kind(kind) {
  const TAlertKindRow* row = RowOf(kind);
  if (!row) return;
  Line1 = row->Line1;
  Line2 = row->Line2;
  if (row->Counter && airplane && airplane->Radar) ++(airplane->Radar->*(row->Counter));
}

TAlert::~TAlert() {
  if (OwnsAirplane() && Airplane) {
    TAirplane* a = Airplane;
    Airplane = nullptr;
    a->Radar->DestroyAirplane(a);
  }
}
