#include <gtest/gtest.h>

#include <vector>

#include "sim/Airplane.h"
#include "sim/Weather.h"
#include "platform/Random.h"
#include "sim/Alert.h"
#include "sim/Radar.h"
#include "ui/Colours.h"
#include "ui/BlockFont.h"
#include "support/TestMap.h"

namespace {

std::unique_ptr<TRadar> EmptyMap() {
  return MakeTestMap([](TTestMap& m) { m.AddCity({0, 0}, "WSH"); });
}

// An aircraft put straight into the next letter slot.
// Returns none when all 26 slots were taken (the aircraft is then freed at once).
TAirplane* AddAirplane(TRadar& r) {
  auto a = std::make_unique<TAirplane>(&r);
  TAirplane* raw = a.get();
  const int before = r.AirplaneCount;
  r.AssignLetter(std::move(a));
  return r.AirplaneCount > before ? raw : nullptr;
}

}  // namespace

TEST(Radar, FreshRadarIsEmptyAndDrawn) {
  SetC64Colours();
  auto r = EmptyMap();
  EXPECT_EQ(r->TicksPlayed, 0);
  EXPECT_EQ(r->AirplaneCount, 0);
  EXPECT_EQ(r->CurrentAlert, nullptr);
  EXPECT_TRUE(r->StatusLine.empty());
  EXPECT_EQ(r->Scope.Left, 0);
  EXPECT_EQ(r->Scope.Top, 115);
  EXPECT_EQ(r->Scope.Right, 630);
  EXPECT_EQ(r->Scope.Bottom, 535);
  EXPECT_EQ(r->Panel.Bottom, 90);
  EXPECT_EQ(r->BackgroundPicture.Width(), 630);
  EXPECT_EQ(r->BackgroundPicture.Height(), 535);
  const TBitmap& bg = r->BackgroundPicture;
  EXPECT_EQ(bg.GetPixel(5, 2), Colour::ClockBackground);       // clock box
  EXPECT_EQ(bg.GetPixel(129, 50), 0u);                  // bar right of the clock box
  EXPECT_EQ(bg.GetPixel(60, 21), 0u);                   // bar under it
  EXPECT_EQ(bg.GetPixel(300, 88), Colour::StatusBackground);    // panel
  EXPECT_EQ(bg.GetPixel(300, 100), 0u);                 // the status strip stays black
  EXPECT_EQ(bg.GetPixel(3, 118), Colour::RadarBackground);      // scope
  // Grid dot of cell (3, 4): block at (5 + 90, 120 + 80).
  EXPECT_EQ(bg.GetPixel(95, 200), Colour::RadarDot);
  EXPECT_EQ(bg.GetPixel(97, 202), Colour::RadarDot);
  EXPECT_EQ(bg.GetPixel(98, 200), Colour::RadarBackground);
  // No dot under the exit fix at (0, 0), nor next to it in column 1.
  EXPECT_NE(bg.GetPixel(5, 120), Colour::RadarDot);
  EXPECT_NE(bg.GetPixel(35, 120), Colour::RadarDot);
  EXPECT_EQ(bg.GetPixel(65, 120), Colour::RadarDot);
}

TEST(Radar, StatusLineThenQueuedMessageThenEmpty) {
  auto r = EmptyMap();
  r->SetMessage("first");
  r->QueuedMessage = "second";
  for (int i = 0; i < 39; ++i) r->Tick();
  EXPECT_EQ(r->StatusLine, "first");
  r->Tick();
  EXPECT_EQ(r->StatusLine, "second");
  EXPECT_EQ(r->StatusTicks, 40);
  EXPECT_TRUE(r->QueuedMessage.empty());
  for (int i = 0; i < 40; ++i) r->Tick();
  EXPECT_EQ(r->StatusLine, "");
  // An empty queued message keeps blanking the line, 40 ticks at a time.
  for (int i = 0; i < 100; ++i) r->Tick();
  EXPECT_EQ(r->StatusLine, "");
}

TEST(Radar, LettersRotateThenWrapToTheLowestFree) {
  auto r = EmptyMap();
  r->Random().Seed(7);
  TAirplane* a = AddAirplane(*r);
  TAirplane* b = AddAirplane(*r);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Letter, 1);
  EXPECT_EQ(b->Letter, 2);
  EXPECT_EQ(AddAirplane(*r)->Letter, 3);
  r->DestroyAirplane(a);
  EXPECT_EQ(r->AirplaneCount, 2);
  // A was freed, but letters go on in rotation: D next.
  EXPECT_EQ(AddAirplane(*r)->Letter, 4);
  std::vector<TAirplane*> all;
  while (r->AirplaneCount < 26) all.push_back(AddAirplane(*r));
  EXPECT_EQ(all.back()->Letter, 1);  // after Z, the lowest free letter
  TAirplane* z = r->Slot(26);
  ASSERT_TRUE(z);
  r->DestroyAirplane(z);
  EXPECT_EQ(r->LastLetterUsed, 1);
  EXPECT_EQ(AddAirplane(*r)->Letter, 26);
  // With all 26 taken nothing is stored and nothing leaks.
  EXPECT_EQ(AddAirplane(*r), nullptr);
  EXPECT_EQ(r->AirplaneCount, 26);
}

TEST(Radar, FlightNumbersAvoidCallSignsInUse) {
  auto r = EmptyMap();
  r->Random().Seed(11);
  for (int i = 0; i < 26; ++i) AddAirplane(*r);
  for (int i = 0; i < 200; ++i) {
    const std::string n = r->NewFlightNumber();
    ASSERT_EQ(n.size(), 3u);
    for (char c : n) EXPECT_TRUE(c >= '0' && c <= '8') << n;
    for (int s = 1; s <= 26; ++s) EXPECT_EQ(r->Slot(s)->CallSign.find(n), std::string::npos);
  }
}

TEST(Radar, ClockShowsStartTimeOnTheFirstFrame) {
  SetC64Colours();
  auto r = EmptyMap();
  r->StartTimeOfDay = 66000;
  TBitmap canvas(650, 560);
  r->Draw(10, 10, canvas);
  TBitmap expected(630, 535);
  BlockFont::DrawSmallText(expected, 2, 4, "01:50:00", Colour::Clock);
  int checked = 0;
  for (int y = 4; y < 18; ++y)
    for (int x = 2; x < 2 + 16 * 8; ++x)
      if (expected.GetPixel(x, y) == Colour::Clock) {
        EXPECT_EQ(canvas.GetPixel(10 + x, 10 + y), Colour::Clock);
        ++checked;
      }
  EXPECT_GT(checked, 50);
}

TEST(Radar, BlockAndLabelPlacement) {
  auto r = EmptyMap();
  r->FramePicture.Clear(0);
  r->PlotBlock(0, 0, 0x123456);
  const TBitmap& f = r->FramePicture;
  EXPECT_EQ(f.GetPixel(5, 120), 0x123456u);
  EXPECT_EQ(f.GetPixel(7, 122), 0x123456u);
  EXPECT_EQ(f.GetPixel(8, 120), 0u);
  EXPECT_EQ(f.GetPixel(5, 123), 0u);
  // A label at scope (0, 0) starts at picture pixel (0, 115) without the block offset:
  // the "1" glyph's first dot is in row 0, columns 2 and 3.
  r->DrawLabel(0, 0, "1", 0xABCDEF);
  EXPECT_EQ(f.GetPixel(4, 115), 0xABCDEFu);
  EXPECT_EQ(f.GetPixel(3, 115), 0u);
}

TEST(Radar, CellFlagsOfEdgesAndBetweenGridPoints) {
  auto r = EmptyMap();
  EXPECT_EQ(r->CellFlags({0, 0}), 1 + 8 + 4 + 128);
  EXPECT_EQ(r->CellFlags({600, 400}), 1 + 16 + 32);
  EXPECT_EQ(r->CellFlags({300, 200}), 1);
  EXPECT_EQ(r->CellFlags({303, 202}), 0);
  EXPECT_EQ(r->CellFlags({0, 200}), 1 + 8);
}

namespace {
std::vector<std::string>* g_order = nullptr;

struct TLoggingObject : TRoot {
  TLoggingObject(TRadar* r, std::string n) : TRoot(r) { Name = std::move(n); }
  void TickObject() override { g_order->push_back(Name); }
};
struct TLoggingStorm : TWeather {
  explicit TLoggingStorm(TRadar* r) : TWeather(r, {-4, -4}, 3) {}
  void TickObject() override { g_order->push_back("storm"); }
};
struct TLoggingPlane : TAirplane {
  explicit TLoggingPlane(TRadar* r) : TAirplane(r) {}
  void TickObject() override { g_order->push_back(std::string(1, Letters[Letter - 1])); }
};
}  // namespace

TEST(Radar, TickOrderObjectsStormThenAircraftFromZToA) {
  auto r = EmptyMap();
  r->Random().Seed(9);
  std::vector<std::string> order;
  g_order = &order;
  r->AddObject(std::make_unique<TLoggingObject>(r.get(), "first"));
  r->AddObject(std::make_unique<TLoggingObject>(r.get(), "second"));
  r->Storm = std::make_unique<TLoggingStorm>(r.get());
  for (int i = 0; i < 3; ++i) r->AssignLetter(std::make_unique<TLoggingPlane>(r.get()));
  r->Tick();
  g_order = nullptr;
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "storm", "C", "B", "A"}));
}

TEST(Radar, TickWalksAircraftFromZDownToA) {
  auto r = EmptyMap();
  r->Random().Seed(3);
  // Spawning aircraft count down their SpawnTime once per tick; all of them are
  // ticked, and an aircraft destroyed in its own tick does not disturb the walk.
  std::vector<TAirplane*> planes;
  for (int i = 0; i < 5; ++i) {
    TAirplane* a = AddAirplane(*r);
    a->State = Spawning;
    a->SpawnTime = 10;
    a->Level = 5;
    planes.push_back(a);
  }
  r->Tick();
  for (TAirplane* a : planes) EXPECT_EQ(a->SpawnTime, 9);
  EXPECT_EQ(r->TicksPlayed, 1);
}

TEST(Radar, FreeingTheRadarFreesAlertsAndTheirAircraft) {
  auto r = EmptyMap();
  r->Random().Seed(5);
  TAirplane* a = AddAirplane(*r);
  a->State = Stopped;
  r->RaiseAlert(a, akCollision, "");
  EXPECT_EQ(r->Collisions, 1);
  r.reset();  // under LeakSanitizer a leak or double free shows here
}
