/*
 * Counts calls to a ticker and checks on which of them the callback fires, also when the period
 * changes midway, and checks the starting state of a bare simulation object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sim/Root.h"
#include "base/Ticker.h"

namespace {
std::vector<int> FiringCalls(TTicker& t, int calls, int& fired) {
  std::vector<int> at;
  for (int i = 1; i <= calls; ++i) {
    const int before = fired;
    t.Tick();
    if (fired != before) at.push_back(i);
  }
  return at;
}
}  // namespace

TEST(Ticker, FiresEveryPeriodthCall) {
  int fired = 0;
  TTicker t(3, [&] { ++fired; });
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(FiringCalls(t, 9, fired), (std::vector<int>{3, 6, 9}));
}

TEST(Ticker, NewPeriodKeepsTheCount) {
  int fired = 0;
  TTicker t(3, [&] { ++fired; });
  t.Tick();
  t.Tick();  // count 2
  t.SetPeriod(10);
  // Two calls are already counted, so the new period of 10 is reached after 8 more, and again 10
  // later at 18.
  EXPECT_EQ(FiringCalls(t, 20, fired), (std::vector<int>{8, 18}));
}

TEST(Ticker, LoweredBelowCountFiresNext) {
  int fired = 0;
  TTicker t(10, [&] { ++fired; });
  for (int i = 0; i < 5; ++i) t.Tick();
  t.SetPeriod(2);
  // The count of 5 is past 2 already, so the first call fires.
  EXPECT_EQ(FiringCalls(t, 3, fired), (std::vector<int>{1, 3}));
}

TEST(Ticker, PeriodOneOrLessFiresEveryCall) {
  int fired = 0;
  TTicker t(0, [&] { ++fired; });
  for (int i = 0; i < 4; ++i) t.Tick();
  EXPECT_EQ(fired, 4);
}

TEST(Ticker, CountIsResetBeforeTheCallback) {
  TTicker* self = nullptr;
  int seen = -1;
  TTicker t(2, [&] { seen = self->Counter(); });
  self = &t;
  t.Tick();
  t.Tick();
  EXPECT_EQ(seen, 0);
}

TEST(Root, FreshObjectHasNoLocationAndNoName) {
  TRoot r(nullptr);
  EXPECT_EQ(r.Location.x, -1);
  EXPECT_EQ(r.Location.y, -1);
  EXPECT_TRUE(r.Name.empty());
  EXPECT_EQ(r.Radar, nullptr);
}
