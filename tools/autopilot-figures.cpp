// Plays seeded Prime Time shifts of every map with the autopilot and prints, per map,
// how many ended without a crash or a wrong exit and how many earned a promotion
// (under 5 conflict minutes and 5 delay minutes as the evaluation counts them).
//
//   autopilot-figures [--shifts N] [--first-seed S] [--map NAME] [--verbose]
//
// Built and run by tools/autopilot-figures.sh.
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "game/Game.h"
#include "sim/MapRegistry.h"
#include "base/Bitmap.h"
#include "platform/Random.h"
#include "sim/Airplane.h"
#include "sim/Weather.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"

namespace {

// Prime Time on each map and the grade that offers it.
struct TMapJob {
  // Must equal the name CreateMapByName takes and also occur in the text of the menu line, since
  // PlayShift finds the job by substring.
  const char* Map;
  int Grade;
};
const TMapJob Jobs[] = {{"Atlanta", 11}, {"Denver", 12}, {"Dallas", 11}, {"New York", 13}, {"Washington", 12}};

// The defaults describe a shift that never started. Played is set only once the shift is running,
// so the other fields mean something only when it is true.
struct TShiftResult {
  bool Played = false;
  int Crashes = 0, BadExits = 0, ConflictTicks = 0, DelayTicks = 0;
  int ConflictMinutes = 0, DelayMinutes = 0;
  bool Promoted = false, Storm = false;
  int Landings = 0, HandOffs = 0, Entered = 0, Clearances = 0;
  int LateDep = 0, Rerouting = 0, LateArr = 0;
  long Searches = 0, Expansions = 0, Unsolved = 0;
  double Seconds = 0;
};

// Drives a real game through its menu to the job's Prime Time shift, lets the autopilot play until
// the state leaves gsShift, then copies the totals out of the game, the radar and the pilot.
TShiftResult PlayShift(const TMapJob& job, unsigned long long seed) {
  TShiftResult out;
  TGame game(nullptr, nullptr);
  // Seeded before the menu and the offers, so that whatever they draw from this generator repeats
  // for the same seed.
  game.Random().Seed(seed);
  game.SetState(gsMainMenu);
  game.KeyPress('5');  // a career at GS 11...
  game.Rating = job.Grade;  // ...moved on to the grade that offers this job
  game.PrepareJobOffers();  // the offers of that grade
  // Stays -1 when no line names both the map and Prime Time; if several do, the last one wins.
  int cursor = -1;
  for (std::size_t i = 0; i < game.MenuLines.size(); ++i)
    if (game.MenuLines[i].find(job.Map) != std::string::npos &&
        game.MenuLines[i].find("Prime Time") != std::string::npos)
      cursor = int(i);
  // Returns with Played still false, and main leaves such a shift out of its counts and averages.
  if (cursor < 0) return out;
  game.MenuCursor = cursor;
  game.Confirm();
  if (game.State() != gsShift || !game.GetRadar()) return out;
  out.Played = true;
  out.Storm = game.GetRadar()->Storm != nullptr;

  TAutopilot pilot;
  const std::clock_t c0 = std::clock();
  // Taken while the shift runs but read after the loop, so the game must keep this radar alive
  // once the state has left gsShift.
  TRadar* lastRadar = game.GetRadar();
  while (game.State() == gsShift) {
    // The pilot acts on the state the tick has just produced. The state is tested only at the top
    // of the loop, so AfterTick also runs after the tick that ends the shift.
    game.Tick();
    pilot.AfterTick(game);
  }
  // Covers the ticks and the pilot's work, not the menu steps before them.
  out.Seconds = double(std::clock() - c0) / CLOCKS_PER_SEC;
  // Setting the variable to any value turns this on. The lines go to stderr, which keeps them out
  // of the table on stdout.
  if (std::getenv("FIGURES_LEFT")) {
    // What was still on the scope at the end.
    for (int slot = 1; slot <= MaxAirplanes; ++slot) {
      const TAirplane* a = lastRadar->Slot(slot);
      // Slots may be empty, and a Scheduled airplane is not listed as left over.
      if (!a || a->State == Scheduled) continue;
      std::fprintf(stderr, "  left: %s %s state %d at (%d,%d) %d ft gpp %d/%d delay %d\n", a->Name.c_str(),
                   a->Plan ? a->Plan->Code.c_str() : "?", int(a->State), a->Position.x / 30, a->Position.y / 20,
                   a->AltitudeFeet, a->GridPointsPassed, a->Plan ? a->Plan->RouteLength : 0, a->Delay);
    }
  }
  const TRadar& r = *lastRadar;
  out.Crashes = game.Crashes;
  out.BadExits = game.BadExits;
  out.ConflictMinutes = game.ConflictMinutes;
  out.DelayMinutes = game.DelayMinutes;
  out.Promoted = game.Promoted;
  out.ConflictTicks = r.ConflictTicks;
  // Sum of the three kinds of delay: 4 late departure, 0 rerouting and 7 late arrival ticks give
  // 11.
  out.DelayTicks = r.LateDepartureTicks + r.ReroutingTicks + r.LateArrivalTicks;
  out.LateDep = r.LateDepartureTicks;
  out.Rerouting = r.ReroutingTicks;
  out.LateArr = r.LateArrivalTicks;
  out.Landings = r.Landings;
  out.HandOffs = r.HandOffs;
  out.Entered = r.AirplanesEntered;
  out.Clearances = int(pilot.WorkStats().Clearances);
  out.Searches = pilot.WorkStats().Searches;
  out.Expansions = pilot.WorkStats().Expansions;
  out.Unsolved = pilot.WorkStats().UnsolvedRoutes;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int shifts = 20;
  unsigned long long firstSeed = 1;
  std::string only;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option given last without its value fails this test and ends in the usage message.
    if (a == "--shifts" && i + 1 < argc) {
      shifts = std::atoi(argv[++i]);
    } else if (a == "--first-seed" && i + 1 < argc) {
      firstSeed = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--map" && i + 1 < argc) {
      only = argv[++i];
    } else if (a == "--verbose") {
      verbose = true;
    } else {
      std::fprintf(stderr, "usage: autopilot-figures [--shifts N] [--first-seed S] [--map NAME] [--verbose]\n");
      return 2;
    }
  }

  // Seconds are processor time, so that other work on the machine does not count.
  std::printf("%-11s %6s %16s %16s %9s %9s %8s\n", "map", "shifts", "no crash/exit", "promotion", "confl.t", "delay.t",
              "cpu s/shift");
  for (const TMapJob& job : Jobs) {
    // The whole name must match, case included; a name not in Jobs leaves just the heading.
    if (!only.empty() && only != job.Map) continue;
    if (!CreateMapByName(job.Map)) {
      std::printf("%-11s not built yet\n", job.Map);
      continue;
    }
    int played = 0, clean = 0, promoted = 0;
    double conflict = 0, delay = 0, seconds = 0;
    for (int k = 0; k < shifts; ++k) {
      // Every map gets the same run of seeds: 20 shifts from seed 1 use 1 to 20, so --first-seed
      // 21 carries on without overlap.
      const unsigned long long seed = firstSeed + (unsigned long long)k;
      const TShiftResult r = PlayShift(job, seed);
      if (!r.Played) continue;
      ++played;
      const bool ok = r.Crashes == 0 && r.BadExits == 0;
      clean += ok;
      promoted += r.Promoted;
      conflict += r.ConflictTicks;
      delay += r.DelayTicks;
      seconds += r.Seconds;
      if (verbose)
        std::printf("  %-10s seed %3llu%s: crashes %d bad exits %d conflict %4d ticks delay %4d ticks (%d/%d/%d)  "
                    "landed %2d handed off %2d of %2d  clearances %4d searches %4ld (%ld exp) unsolved %3ld  %.2fs%s\n",
                    job.Map, seed, r.Storm ? " storm" : "      ", r.Crashes, r.BadExits, r.ConflictTicks,
                    r.DelayTicks, r.LateDep, r.Rerouting, r.LateArr, r.Landings, r.HandOffs, r.Entered, r.Clearances, r.Searches, r.Expansions, r.Unsolved,
                    r.Seconds, r.Promoted ? "" : "  (no promotion)");
    }
    // Without a played shift there is no row, and the divisions below would be by zero.
    if (played == 0) continue;
    char a[32], b[32];
    // 17 of 20 played shifts reads "17 (85 %)".
    std::snprintf(a, sizeof a, "%d (%.0f %%)", clean, 100.0 * clean / played);
    std::snprintf(b, sizeof b, "%d (%.0f %%)", promoted, 100.0 * promoted / played);
    std::printf("%-11s %6d %16s %16s %9.0f %9.0f %8.2f\n", job.Map, played, a, b, conflict / played, delay / played,
                seconds / played);
    // Shows each map's row as soon as it is done, even when the output goes to a pipe or file.
    std::fflush(stdout);
  }
  return 0;
}
