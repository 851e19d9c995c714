#pragma once
// Wall-clock and processor time for the tools that measure the game. The game itself
// never reads a clock: its time is the tick count.
#include <chrono>
#include <ctime>

class TStopwatch {
 public:
  TStopwatch() { Restart(); }
  void Restart() {
    start_ = Clock::now();
    cpuStart_ = ProcessCpuSeconds();
  }
  double Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
  // Processor time of the whole process since the start: on a busy machine the
  // figure that waiting for a core does not inflate.
  double CpuSeconds() const { return ProcessCpuSeconds() - cpuStart_; }

 private:
  using Clock = std::chrono::steady_clock;
  static double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  }
  Clock::time_point start_;
  double cpuStart_ = 0;
};
