// The radar's side of the alerts: the conflict and collision tests, raising alerts
// and the display sequence of the current one.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "sim/Airplane.h"
#include "sim/Alert.h"
#include "sim/Radar.h"
#include "sim/SoundCues.h"

namespace {

bool InConflict(const TAirplane& a, const TAirplane& b) {
  return a.State == Airborne && b.State == Airborne && std::abs(a.AltitudeFeet - b.AltitudeFeet) < 1000 &&
         Distance(a.Position, b.Position) < 60;
}

}  // namespace

bool TRadar::IsCollision(const TAirplane* airplane) const {
  if (!airplane || airplane->State != Airborne) return false;
  for (int n = 1; n <= MaxAirplanes; ++n) {
    const TAirplane* other = slots_[size_t(n)].get();
    if (!other || other == airplane || other->State != Airborne) continue;
    if (SameLocation(other->Position, airplane->Position) && other->AltitudeFeet == airplane->AltitudeFeet)
      return true;
  }
  return false;
}

void TRadar::AddConflict(TAirplane* a, TAirplane* b) {
  for (const auto& alert : Alerts)
    if ((alert->Airplane == a && alert->SecondAirplane == b) || (alert->Airplane == b && alert->SecondAirplane == a))
      return;
  Alerts.push_back(std::unique_ptr<TAlert>(TAlert::CreateConflict(a, b)));
}

void TRadar::RaiseAlert(TAirplane* airplane, std::int32_t kind, const std::string& message) {
  for (const auto& alert : Alerts)
    if (alert->Kind == kind && alert->Airplane == airplane) return;
  Alerts.push_back(std::make_unique<TAlert>(airplane, kind, message));
}

void TRadar::ProcessAlerts() {
  if (!CurrentAlert) {
    // Look for conflicts only when nothing waits: all of the moment in one pass.
    if (Alerts.empty()) {
      // Pairs in slot order, as alerts are listed; only the airborne can conflict.
      TAirplane* airborne[MaxAirplanes];
      int count = 0;
      for (int n = 1; n <= MaxAirplanes; ++n) {
        TAirplane* a = slots_[size_t(n)].get();
        if (a && a->State == Airborne) airborne[count++] = a;
      }
      std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
      for (int i = 0; i + 1 < count; ++i)
        for (int j = i + 1; j < count; ++j) {
          if (!InConflict(*airborne[i], *airborne[j])) continue;
          AddConflict(airborne[i], airborne[j]);
          const std::pair<std::int32_t, std::int32_t> pair{airborne[i]->Letter, airborne[j]->Letter};
          Alerts.back()->Begins = std::find(ConflictPairs.begin(), ConflictPairs.end(), pair) == ConflictPairs.end();
          pairs.push_back(pair);
        }
      ConflictPairs = std::move(pairs);
    }
    // The first alert, unless a later one is not a conflict: crashes, wrong exits
    // and fuel warnings go before conflicts.
    for (const auto& alert : Alerts) {
      if (!CurrentAlert) {
        CurrentAlert = alert.get();
      } else if (alert->Kind != akConflict) {
        CurrentAlert = alert.get();
        break;
      }
    }
    if (CurrentAlert) {
      AlertPhase = 0;
      AlertDisplayMode = 0;
    }
    return;
  }

  bool finished = false;
  if (CurrentAlert->Kind == akConflict) {
    const std::int32_t p = AlertPhase;
    if (p == 0) {
      AlertDisplayMode = 1;
    } else if (p == 3) {
      AlertDisplayMode = 2;
      Cues.WarnShort();
      if (CurrentAlert->Begins) Cues.RumbleConflict();
    } else if (p == 9) {
      AlertDisplayMode = 1;
    } else if (p >= 12) {
      finished = true;
    }
    ++AlertPhase;
    ++ConflictTicks;
  } else if (CurrentAlert->Kind == akFuel) {
    const std::int32_t p = ++AlertPhase;
    if (p == 1) {
      AlertDisplayMode = 2;
      SetMessage(CurrentAlert->Message);
      Cues.SpeakVoiceTick(std::string(), CurrentAlert->Message);
    } else if (p == 6 || p == 12 || p == 18 || p == 24 || p == 30) {
      AlertDisplayMode = 0;
    } else if (p == 9 || p == 15 || p == 21 || p == 27) {
      AlertDisplayMode = 2;
    } else if (p >= 60) {
      finished = true;
    }
  } else {
    const std::int32_t p = AlertPhase;
    if (p == 0) {
      AlertDisplayMode = 2;
      Cues.WarnLong();
      constexpr std::int32_t Crashes = akWeatherCrash | akAirportCrash | akCollision | akFuelCrash | akMountainCrash;
      if (CurrentAlert->Kind & Crashes) Cues.RumbleCrash();
    } else if (p == 10 || p == 16 || p == 22 || p == 28) {
      AlertDisplayMode = 1;
    } else if (p == 13 || p == 19 || p == 25 || p == 31) {
      AlertDisplayMode = 2;
      Cues.WarnShort();
    } else if (p >= 34) {
      finished = true;
    }
    ++AlertPhase;
  }

  if (finished) {
    // Take the alert out of the list before it is destroyed: destroying it may destroy
    // its aircraft, whose destructor walks the list.
    std::unique_ptr<TAlert> done;
    for (auto it = Alerts.begin(); it != Alerts.end(); ++it)
      if (it->get() == CurrentAlert) {
        done = std::move(*it);
        Alerts.erase(it);
        break;
      }
    CurrentAlert = nullptr;
    done.reset();
  }
}
