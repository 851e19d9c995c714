/*
 * Times one shift twice from the same seed, first with painting and then without, and prints both
 * speeds. The results are gathered before anything is printed, so a job that cannot start leaves
 * out untouched.
 */
#include "testkit/BenchShift.h"

#include <cstdio>
#include <ostream>

#include "game/Game.h"
#include "platform/Stopwatch.h"
#include "testkit/HeadlessGame.h"

namespace {

// Drops leading and trailing spaces and shortens inner runs to one: "  A   B " becomes "A B".
std::string Collapsed(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

int RunBenchShift(const std::string& map, const std::string& level, unsigned long long seed, std::ostream& out,
                  std::ostream& err) {
  THeadlessGame g(seed);
  std::string why;
  std::string job;
  struct TResult {
    TShiftRun Run;
    double Seconds, CpuSeconds;
    int Completions, Crashes;
  } results[2];
  for (int pass = 0; pass < 2; ++pass) {
    // Goes back to the seed so that the second pass starts like the first.
    if (pass) g.Restart(seed);
    if (!StartJob(g.Game(), map, level, &why)) {
      err << "tarmivo-bench: " << why << "\n";
      return 2;
    }
    job = Collapsed(g.Game().MenuLines[size_t(g.Game().MenuCursor)]);
    // Started after StartJob, so the setup is not timed.
    TStopwatch watch;
    results[pass].Run = RunShift(g, pass == 0, ShiftController());
    results[pass].Seconds = watch.Seconds();
    results[pass].CpuSeconds = watch.CpuSeconds();
    results[pass].Completions = g.Game().FlightCompletions;
    results[pass].Crashes = g.Game().Crashes;
  }
  char line[320];
  std::snprintf(line, sizeof line, "bench-shift: %s, seed %llu, %s\n", job.c_str(), seed, ShiftControllerName());
  out << line;
  const char* const labels[2] = {"a paint every tick", "no paint          "};
  for (int pass = 0; pass < 2; ++pass) {
    const TResult& r = results[pass];
    // A measured time of zero gives a rate of 0 instead of a division by zero.
    const double perSecond = r.Seconds > 0 ? r.Run.Ticks / r.Seconds : 0;
    // Real time is taken as ten ticks per second: 5000 ticks in 2 s are 2500 per second, or 250
    // times.
    std::snprintf(line, sizeof line,
                  "%s: %d ticks in %.3f s = %.0f ticks per second (%.0f times real time); %.3f s of processor "
                  "time; %d flights completed, %d lost%s\n",
                  labels[pass], int(r.Run.Ticks), r.Seconds, perSecond, perSecond / 10, r.CpuSeconds, r.Completions,
                  r.Crashes, r.Run.Ended ? "" : " (the shift did not end)");
    out << line;
  }
  out.flush();
  return 0;
}
