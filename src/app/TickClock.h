#pragma once
// The 100 ms frame clock. Deadlines advance by whole periods from the moment the
// clock started, so waking a little late now and then does not make the game drift;
// after a long stall (a modal box, a suspended process) it starts afresh rather than
// firing a burst of ticks.
#include <chrono>

class TTickClock {
 public:
  using Clock = std::chrono::steady_clock;
  explicit TTickClock(std::chrono::milliseconds period = std::chrono::milliseconds(100)) : period_(period) {}

  void Start(Clock::time_point now) {
    deadline_ = now + period_;
    running_ = true;
  }
  void Stop() { running_ = false; }
  bool Running() const { return running_; }

  // How long the loop may wait for events before the next tick is due.
  std::chrono::milliseconds TimeToNext(Clock::time_point now) const {
    if (!running_ || now >= deadline_) return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - now);
  }

  // True when a tick is due; the caller ticks once.
  bool Due(Clock::time_point now) {
    if (!running_ || now < deadline_) return false;
    deadline_ += period_;
    if (now - deadline_ > std::chrono::seconds(1)) deadline_ = now + period_;
    return true;
  }

 private:
  std::chrono::milliseconds period_;
  Clock::time_point deadline_{};
  bool running_ = false;
};
