#pragma once
// Sessions for the tests that play through the whole game without a window.
#include "app/Session.h"

// No sound and no journal, the traffic drawn from `seed`.
inline TSessionOptions QuietOptions(unsigned long long seed) {
  TSessionOptions o;
  o.Seed = seed;
  o.Sound = false;
  o.Journal = false;
  return o;
}

// From the title into a Trainee shift by the keys, then on until `ready` holds.
template <typename TReady>
void ToTraineeShift(TSession& s, TReady ready) {
  s.Activate();
  s.Key(TKey::Enter);
  s.Char('1', false);
  s.Key(TKey::Enter);
  while (!ready()) s.TimerEvent();
}
