#pragma once
// tarmivo-bench MAP LEVEL: a whole shift played by the autopilot as fast as the
// machine goes, once painting every tick and once without paint.
#include <iosfwd>
#include <string>

// Prints the ticks per second of each pass; returns the exit status (2 for a job no
// grade offers).
int RunBenchShift(const std::string& map, const std::string& level, unsigned long long seed, std::ostream& out,
                  std::ostream& err);
