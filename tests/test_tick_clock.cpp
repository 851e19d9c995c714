/*
 * Checks a 100 ms tick schedule, mostly with invented times so that no test waits, and once
 * against the real clock. A true answer from Due uses up the current deadline, and TimeToNext
 * gives the wait until the next.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/TickClock.h"

using namespace std::chrono;

TEST(TickClock, LateWakeupsDoNotDrift) {
  TTickClock c;
  const auto t0 = TTickClock::Clock::time_point{} + hours(1);
  c.Start(t0);
  int ticks = 0;
  // Wake 1..30 ms late every time, for a simulated minute.
  auto now = t0;
  for (int i = 0; now < t0 + seconds(60); ++i) {
    // Were deadlines counted from each late wakeup, the mean lateness of 15.5 ms would stretch the
    // period to 115.5 ms, leaving about 519 ticks.
    now += c.TimeToNext(now) + milliseconds(1 + i % 30);
    if (c.Due(now)) ++ticks;
  }
  EXPECT_GE(ticks, 599);
  EXPECT_LE(ticks, 600);
}

TEST(TickClock, NotDueBeforeStartOrDeadline) {
  TTickClock c;
  const auto t0 = TTickClock::Clock::time_point{} + hours(1);
  EXPECT_FALSE(c.Due(t0 + seconds(5)));
  c.Start(t0);
  EXPECT_FALSE(c.Due(t0 + milliseconds(99)));
  EXPECT_EQ(c.TimeToNext(t0 + milliseconds(40)), milliseconds(60));
  EXPECT_TRUE(c.Due(t0 + milliseconds(100)));
  // The tick at 100 ms moved the deadline to 200 ms.
  EXPECT_FALSE(c.Due(t0 + milliseconds(150)));
}

TEST(TickClock, LongStallRestartsInsteadOfBursting) {
  TTickClock c;
  const auto t0 = TTickClock::Clock::time_point{} + hours(1);
  c.Start(t0);
  const auto later = t0 + seconds(10);
  EXPECT_TRUE(c.Due(later));
  // Ticks owed for the stall would make this true; instead the next deadline is 100 ms after the
  // late call.
  EXPECT_FALSE(c.Due(later + milliseconds(50)));
  EXPECT_TRUE(c.Due(later + milliseconds(100)));
}

TEST(TickClock, RealTimeTwentyTicksTakeTwoSeconds) {
  TTickClock c;
  const auto start = TTickClock::Clock::now();
  c.Start(start);
  for (int ticks = 0; ticks < 20;) {
    std::this_thread::sleep_for(c.TimeToNext(TTickClock::Clock::now()));
    if (c.Due(TTickClock::Clock::now())) ++ticks;
  }
  const auto elapsed = duration_cast<milliseconds>(TTickClock::Clock::now() - start);
  // The twentieth deadline is 20 * 100 ms after the start, so a shorter run means an early tick.
  EXPECT_GE(elapsed.count(), 2000);
  // Generous on a loaded machine: a late wakeup delays one tick, never the schedule.
  EXPECT_LT(elapsed.count(), 2300);
}
