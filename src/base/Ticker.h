#pragma once
#include <cstdint>
#include <functional>

// Runs its callback on every period-th tick. The ticker does not own its target.
class TTicker {
 public:
  TTicker(std::int32_t period, std::function<void()> callback) : period_(period), callback_(std::move(callback)) {}
  void Tick() {
    // The count is reset before the callback runs, so a callback that changes the
    // period or ticks again sees a fresh count.
    if (++counter_ >= period_) {
      counter_ = 0;
      if (callback_) callback_();
    }
  }
  void SetPeriod(std::int32_t period) { period_ = period; }
  std::int32_t Period() const { return period_; }
  std::int32_t Counter() const { return counter_; }

 private:
  std::int32_t period_;
  std::int32_t counter_ = 0;
  std::function<void()> callback_;
};
