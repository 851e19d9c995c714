#include <vector>

#include "autopilot/Keys.h"
#include "game/Game.h"
#include "sim/Airplane.h"
#include "sim/Radar.h"
#include "voice/Voice.h"

namespace voice {

TScope ScopeOf(const TGame& game) {
  TScope scope;
  const TRadar* radar = game.GetRadar();
  if (game.State() != gsShift || !radar) return scope;
  for (int letter = 1; letter <= MaxAirplanes; ++letter) {
    const TAirplane* a = radar->Slot(letter);
    if (!a || a->Name.empty() || (a->State != Airborne && a->State != Waiting)) continue;
    TScopeAircraft s;
    s.Letter = a->Name[0];
    s.CallSign = a->CallSign;
    s.Heading = a->Heading;
    s.AltitudeFeet = a->AltitudeFeet;
    s.Level = a->Level;
    s.Airborne = a->State == Airborne;
    s.TargetHeading = a->TargetHeading;
    s.TargetLevel = a->TargetLevel;
    s.TurnDirection = a->TurnDirection;
    s.Holding = a->Holding;
    s.HoldDirection = a->HoldDirection;
    scope.push_back(s);
  }
  return scope;
}

TUnderstood Understand(const std::string& words, double confidence, const TScope& scope) {
  TUnderstood u;
  u.Heard = words;
  u.Understood = !words.empty() && confidence >= MinConfidence && Parse(words, scope, u.Intent);
  return u;
}

namespace {

void SayAgainOnScope(TGame& game) { game.Misheard(SayAgain); }

// The clearance the keys are to build: a part left unsaid is the one in force, built
// again, since selecting an aircraft starts its clearance afresh.
autopilot::TClearance ClearanceOf(const TScopeAircraft& a, const TIntent& intent) {
  autopilot::TClearance c;
  c.Target = THeading(a.Heading);
  TLateral lateral = intent.Lateral;
  int heading = intent.Heading;
  if (lateral == latKeep && a.Airborne) {
    if (a.Holding)
      lateral = a.HoldDirection == tdLeft ? latHoldLeft : latHoldRight;
    else if (a.TurnDirection != tdNone && a.TargetHeading != a.Heading)
      lateral = a.TurnDirection == tdLeft ? latTurnLeft : latTurnRight;
    heading = a.TargetHeading;
  }
  switch (lateral) {
    case latTurnLeft:
    case latTurnRight:
      c.Turn = lateral == latTurnLeft ? tdLeft : tdRight;
      c.Target = THeading(heading);
      break;
    case latHoldLeft:
    case latHoldRight:
      c.Turn = lateral == latHoldLeft ? tdLeft : tdRight;
      c.Hold = true;
      break;
    default:
      break;
  }
  c.Level = intent.Level >= 0 ? intent.Level : a.Airborne ? a.TargetLevel : 1;
  return c;
}

}  // namespace

bool Carry(TGame& game, const TUnderstood& understood) {
  TRadar* radar = game.GetRadar();
  if (!understood.Understood || !radar || game.State() != gsShift || game.HelpShown()) {
    SayAgainOnScope(game);
    return false;
  }
  const TIntent& intent = understood.Intent;
  if (intent.Kind == TIntent::kDisregard) {
    // Escape with nothing selected would pause the shift: a disregard only drops a
    // clearance being built (the one named, when a name was said).
    if (!radar->SelectedAirplane) return false;
    if (intent.Letter && game.SelectedLetter() != char(intent.Letter - 'A' + 'a')) return false;
    game.Cancel();
    return true;
  }
  // The scope may have changed since the sentence was heard: it must still fit.
  const TScope scope = ScopeOf(game);
  const TScopeAircraft* a = nullptr;
  for (const TScopeAircraft& s : scope)
    if (s.Letter == intent.Letter) a = &s;
  TIntent check;
  if (!a || !Parse(understood.Heard, scope, check) || !(check == intent)) {
    SayAgainOnScope(game);
    return false;
  }
  if (radar->SelectedAirplane) game.Cancel();
  if (intent.Kind == TIntent::kReport) {
    game.KeyPress(a->Letter, true);
    return true;
  }
  TAirplane* plane = radar->Slot(a->Letter - 'A' + 1);
  if (!plane) return false;
  std::vector<std::string> keys;
  return autopilot::GiveClearance(game, *plane, ClearanceOf(*a, intent), keys);
}

}  // namespace voice
