// The controller's keys on the radar's side: which aircraft a letter reaches, what
// each key does to the selection and which click it plays. Every operation returns
// true exactly when it changed something; the game logs those.
#include <cctype>

#include "sim/Airplane.h"
#include "sim/Radar.h"
#include "sim/SoundCues.h"

namespace {

// The aircraft in slots A..Z whose name is the typed letter, in either case, and
// whose state is one of those asked for.
TAirplane* FindByLetter(const TRadar& radar, char letter, bool acceptWaiting) {
  const std::string name(1, char(std::toupper(static_cast<unsigned char>(letter))));
  for (int n = 1; n <= MaxAirplanes; ++n) {
    TAirplane* a = radar.Slot(n);
    if (!a) continue;
    const bool stateOk = a->State == Airborne || (acceptWaiting && a->State == Waiting);
    if (stateOk && a->Name == name) return a;
  }
  return nullptr;
}

}  // namespace

bool TRadar::SelectAirplane(char letter) {
  if (SelectedAirplane) return false;
  TAirplane* a = FindByLetter(*this, letter, true);
  if (!a) return false;
  SelectedAirplane = a;
  a->SetSelected(true);
  ShowClearance();
  Cues.TickBeginEnd();
  return true;
}

bool TRadar::RequestReport(char letter) {
  if (SelectedAirplane) return false;
  TAirplane* a = FindByLetter(*this, letter, false);
  if (!a) return false;
  a->Report();
  return true;
}

bool TRadar::KeyUp() {
  if (!SelectedAirplane || !SelectedAirplane->PendUp()) return false;
  ShowClearance();
  Cues.Tick();
  return true;
}

bool TRadar::KeyDown() {
  if (!SelectedAirplane || !SelectedAirplane->PendDown()) return false;
  ShowClearance();
  Cues.Tick();
  return true;
}

bool TRadar::KeyLeft() {
  if (!SelectedAirplane || !SelectedAirplane->PendLeft()) return false;
  ShowClearance();
  Cues.TickBeginEnd();
  return true;
}

bool TRadar::KeyRight() {
  if (!SelectedAirplane || !SelectedAirplane->PendRight()) return false;
  ShowClearance();
  Cues.TickBeginEnd();
  return true;
}

bool TRadar::Issue() {
  if (!SelectedAirplane) return false;
  SelectedAirplane->Issue();
  SelectedAirplane = nullptr;
  Cues.TickBeginEnd();
  return true;
}

bool TRadar::Deselect() {
  if (!SelectedAirplane) return false;
  SelectedAirplane->SetSelected(false);
  SelectedAirplane = nullptr;
  return true;
}
