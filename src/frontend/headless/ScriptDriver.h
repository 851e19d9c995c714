#pragma once
// The headless script driver: runs the real window logic and game with the headless
// platform and reads commands one a line. See docs/headless.md.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct THeadlessOptions {
  std::optional<unsigned long long> seed;
  // A saved shift to replay at once (--replay).
  std::optional<std::string> replay;
  // A map file whose job levels to offer at once (--map).
  std::optional<std::string> map;
  // The autopilot plays the career from the start, menus included (`autopilot career`).
  bool autopilot = false;
  // Straight into the training shift (--training).
  bool training = false;
  // For fuzzing: the run ends as at the end of the script once this many ticks have
  // run, so that no input runs for long.
  std::optional<unsigned long long> maxTicks;
  // For fuzzing: a due repaint happens only at every so many events (1: at every
  // one, as in the window). Screenshots always paint.
  unsigned paintEvery = 1;
  // The running shift's journal and the recovery of one left behind, as in the
  // window; the program turns it on, harnesses in one process leave it off.
  bool journal = false;
  // For fuzzing: false keeps voice off (`voice on` loads no speech model).
  bool voice = true;
};

// Runs the script to its end; returns the process exit status (0, or 2 for a bad
// line, which is reported as "script:LINE: reason" on the error stream).
int RunHeadless(std::istream& script, std::ostream& out, std::ostream& err, const THeadlessOptions& options);

class TRadar;
// The radar's object list in order, and its flight-plan list in its current order
// (the driver's `objects` and `plans` answers); "[]" without a radar.
std::string ObjectsJson(const TRadar* radar);
std::string PlansJson(const TRadar* radar);
