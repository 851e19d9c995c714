#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>
#include <set>
#include <string>
#include <utility>

#include "sim/Weather.h"
#include "base/Bitmap.h"
#include "platform/Random.h"
#include "sim/Radar.h"
#include "ui/Colours.h"

namespace {

// A scope with nothing on it: enough to tick and draw a storm.
class TEmptyMap : public TRadar {
 public:
  void BuildMap() override { MapName = "Empty"; }
  void DrawRoutes() override {}
};

constexpr TColor Background = 0x123456;
constexpr TColor Light = 0x00FFFF;
constexpr TColor Cloud1 = 0x111111;
constexpr TColor Cloud2 = 0x222222;
constexpr TColor Black = 0x333333;

class WeatherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = {Colour::WeatherLightning, Colour::Weather1, Colour::Weather2, Colour::WeatherBlack};
    Colour::WeatherLightning = Light;
    Colour::Weather1 = Cloud1;
    Colour::Weather2 = Cloud2;
    Colour::WeatherBlack = Black;
    radar_ = TRadar::CreateMap<TEmptyMap>();
  }
  void TearDown() override {
    Colour::WeatherLightning = saved_[0];
    Colour::Weather1 = saved_[1];
    Colour::Weather2 = saved_[2];
    Colour::WeatherBlack = saved_[3];
  }

  // The colour of the block a storm at `storm` draws for picture cell (row, column).
  TColor BlockColour(const TWeather& storm, int row, int column) const {
    const int x = radar_->Scope.Left + 5 + storm.Location.x + 3 * column;
    const int y = radar_->Scope.Top + 5 + storm.Location.y + 3 * row;
    return radar_->FramePicture.GetPixel(x + 1, y + 1);
  }

  void DrawOnClearFrame(TWeather& storm) {
    radar_->FramePicture.Clear(Background);
    storm.DrawFrame();
  }

  std::unique_ptr<TRadar> radar_;
  std::array<TColor, 4> saved_{};
};

// A seed whose first draw of 0..4 is r, so a test knows which flash a frame shows.
std::uint64_t SeedForFlash(int r) {
  for (std::uint64_t seed = 1; seed < 10000; ++seed) {
    TRandom probe(seed);
    if (probe.Random(5) == r) return seed;
  }
  ADD_FAILURE() << "no seed gives " << r;
  return 1;
}

TEST_F(WeatherTest, StartsAtItsCellAndDriftsOnePixelEveryFifteenTicks) {
  TWeather storm(radar_.get(), TLocation{-4, 10}, 2);
  EXPECT_EQ(storm.Location.x, -120);
  EXPECT_EQ(storm.Location.y, 200);
  EXPECT_TRUE(storm.Name.empty());
  for (int i = 0; i < 14; ++i) storm.TickObject();
  EXPECT_EQ(storm.Location.x, -120) << "no move before the 15th tick";
  storm.TickObject();
  EXPECT_EQ(storm.Location.x, -119);
  EXPECT_EQ(storm.Location.y, 200);
  EXPECT_EQ(storm.Location.x + 144, 25);
  for (int i = 15; i < 1800; ++i) storm.TickObject();
  EXPECT_EQ(storm.Location.x, 0) << "the left side reaches the scope after 1800 ticks";
  EXPECT_EQ(storm.Location.y, 200);
}

TEST_F(WeatherTest, DriftFollowsEveryHeading) {
  const std::pair<int, int> expected[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  for (int h = 0; h < 8; ++h) {
    TWeather storm(radar_.get(), TLocation{25, 25}, THeading(h));
    for (int i = 0; i < 30; ++i) storm.TickObject();
    EXPECT_EQ(storm.Location.x, 750 + 2 * expected[h].first) << "heading " << h;
    EXPECT_EQ(storm.Location.y, 500 + 2 * expected[h].second) << "heading " << h;
  }
}

TEST_F(WeatherTest, PhaseRunsZeroToFiveEveryTick) {
  TWeather storm(radar_.get(), TLocation{0, 0}, 0);
  std::vector<int> phases;
  for (int i = 0; i < 13; ++i) {
    phases.push_back(storm.Phase);
    storm.TickObject();
  }
  EXPECT_EQ(phases, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0}));
}

TEST_F(WeatherTest, CoversInsideTheBoxAndCloserThanFiftyToTheStrike) {
  TWeather storm(radar_.get(), TLocation{2, 2}, 0);  // box (60, 40) .. (204, 166)
  struct Case {
    TLocation strike, at;
    bool covered;
    const char* why;
  };
  const Case cases[] = {
      {{130, 100}, {130, 100}, true, "on the strike point"},
      {{130, 100}, {179, 100}, true, "49 pixels east"},
      {{130, 100}, {180, 100}, false, "50 pixels east"},
      {{130, 100}, {130, 149}, true, "49 pixels south"},
      {{130, 100}, {130, 150}, false, "50 pixels south"},
      {{130, 100}, {165, 135}, true, "49.5 pixels truncates to 49"},
      {{70, 100}, {66, 100}, true, "x + 6 is inside"},
      {{70, 100}, {65, 100}, false, "x + 5 is the left margin"},
      {{190, 100}, {195, 100}, true, "x + 135 is inside"},
      {{190, 100}, {196, 100}, false, "x + 136 is the right margin"},
      {{130, 50}, {130, 46}, true, "y + 6 is inside"},
      {{130, 50}, {130, 45}, false, "y + 5 is the top margin"},
      {{130, 140}, {130, 154}, true, "y + 114 is inside"},
      {{130, 140}, {130, 155}, false, "y + 115 is the bottom margin"},
  };
  for (const Case& c : cases) {
    storm.StrikePoint = c.strike;
    EXPECT_EQ(storm.Covers(c.at), c.covered) << c.why;
  }
}

TEST_F(WeatherTest, BeforeTheFirstBoltOnlyTheTopLeftCornerIsInDanger) {
  TWeather far(radar_.get(), TLocation{10, 10}, 0);
  EXPECT_EQ(far.StrikePoint.x, 0);
  EXPECT_EQ(far.StrikePoint.y, 0);
  EXPECT_FALSE(far.Covers(TLocation{360, 250}));

  TWeather corner(radar_.get(), TLocation{-1, -1}, 0);  // box from (-30, -20)
  EXPECT_TRUE(corner.Covers(TLocation{20, 20}));
  EXPECT_FALSE(corner.Covers(TLocation{40, 40})) << "56 pixels from (0, 0)";
}

TEST_F(WeatherTest, RadarReportsTheStormFlagWhereTheStormCovers) {
  radar_->Storm = std::make_unique<TWeather>(radar_.get(), TLocation{2, 2}, 0);
  radar_->Storm->StrikePoint = TLocation{130, 100};
  EXPECT_EQ(radar_->CellFlags(TLocation{131, 101}) & cfStorm, cfStorm);
  EXPECT_EQ(radar_->CellFlags(TLocation{180, 100}) & cfStorm, 0);
}

TEST_F(WeatherTest, PictureIsTheCloudInItsColours) {
  TWeather storm(radar_.get(), TLocation{3, 3}, 0);
  ASSERT_EQ(storm.GetPicture().size(), 48u * 42u);
  storm.Phase = 1;  // no flash, no bolt
  DrawOnClearFrame(storm);
  EXPECT_EQ(BlockColour(storm, 0, 0), Background);
  EXPECT_EQ(BlockColour(storm, 0, 12), Cloud1);  // "q"
  EXPECT_EQ(BlockColour(storm, 0, 28), Cloud2);  // "w"
  EXPECT_EQ(BlockColour(storm, 4, 12), Black);   // "b"
  EXPECT_EQ(BlockColour(storm, 41, 47), Background);
  EXPECT_EQ(BlockColour(storm, 39, 47), Cloud1);
  EXPECT_EQ(storm.StrikePoint.x, 0) << "only a phase-0 frame throws a bolt";
  EXPECT_EQ(storm.StrikePoint.y, 0);
}

// Which of the flashing parts light up, for every phase and every draw r: "r" patches
// in phase 0 with r 0, "y" patches in phase 2 with r 1, the "d" streak in phase 5 with
// r 2 and the "e" streak in phase 5 with r 3.
TEST_F(WeatherTest, FlashesFollowPhaseAndDraw) {
  // One picture cell of each flashing kind: "r" (34, 24), "y" (13, 27), "d" (27, 38),
  // "e" (5, 41).
  struct Cell {
    char kind;
    int row, column;
  };
  const Cell cells[] = {{'r', 34, 24}, {'y', 13, 27}, {'d', 27, 38}, {'e', 5, 41}};
  for (int phase = 1; phase <= 5; ++phase) {
    for (int r = 0; r < 5; ++r) {
      TWeather storm(radar_.get(), TLocation{3, 3}, 0);
      ASSERT_EQ(storm.GetPicture()[34 * 48 + 24], 'r');
      ASSERT_EQ(storm.GetPicture()[13 * 48 + 27], 'y');
      ASSERT_EQ(storm.GetPicture()[27 * 48 + 38], 'd');
      ASSERT_EQ(storm.GetPicture()[5 * 48 + 41], 'e');
      storm.Phase = phase;
      storm.StartLightning(SeedForFlash(r));
      DrawOnClearFrame(storm);
      for (const Cell& c : cells) {
        bool lit = false;
        if (c.kind == 'y') lit = phase == 2 && r == 1;
        if (c.kind == 'd') lit = phase == 5 && r == 2;
        if (c.kind == 'e') lit = phase == 5 && r == 3;
        const TColor unlit = (c.kind == 'r' || c.kind == 'y') ? Cloud1 : Background;
        EXPECT_EQ(BlockColour(storm, c.row, c.column), lit ? Light : unlit)
            << "kind " << c.kind << " phase " << phase << " r " << r;
      }
    }
  }
}

TEST_F(WeatherTest, PhaseZeroThrowsABoltAndMovesTheStrikePoint) {
  std::set<std::pair<int, int>> strikes;
  for (int r = 0; r < 5; ++r) {
    TWeather storm(radar_.get(), TLocation{3, 3}, 0);  // at (90, 60)
    const std::uint64_t seed = SeedForFlash(r);
    TRandom replica(seed);
    EXPECT_EQ(replica.Random(5), r);
    const int c = replica.Random(47), e = replica.Random(41);
    storm.StartLightning(seed);
    DrawOnClearFrame(storm);
    EXPECT_EQ(storm.StrikePoint.x, 90 + 3 * c);
    EXPECT_EQ(storm.StrikePoint.y, 60 + 3 * e);
    strikes.insert({storm.StrikePoint.x, storm.StrikePoint.y});

    // The bolt: 5 columns by 8 rows from the strike point.
    const char* bolt = "    *   *   *   **    *    *   *   *    ";
    const int bx = radar_->Scope.Left + 5 + storm.StrikePoint.x, by = radar_->Scope.Top + 5 + storm.StrikePoint.y;
    for (int i = 0; i < 40; ++i) {
      if (bolt[i] != '*') continue;
      EXPECT_EQ(radar_->FramePicture.GetPixel(bx + 3 * (i % 5) + 1, by + 3 * (i / 5) + 1), Light) << "bolt block " << i;
    }
    // The "r" patches flash only with r 0 (where the bolt does not cover them).
    const int patchX = radar_->Scope.Left + 5 + 90 + 3 * 24 + 1, patchY = radar_->Scope.Top + 5 + 60 + 3 * 34 + 1;
    const bool underBolt = patchX >= bx && patchX < bx + 15 && patchY >= by && patchY < by + 24;
    if (!underBolt) {
      EXPECT_EQ(radar_->FramePicture.GetPixel(patchX, patchY), r == 0 ? Light : Cloud1) << "r " << r;
    }
  }
  EXPECT_GT(strikes.size(), 1u) << "every bolt strikes afresh";
}

// The storm's start: a side and a variant drawn in that order, then a column or a row
// only where the variant needs one. The draws are predicted from a copy of the
// generator, which must also have drawn exactly as often as the game.
TEST_F(WeatherTest, SpawnWeatherStartsFromEachSideAndVariantOfItsTable) {
  constexpr int R = -1;  // the random column or row
  const int far = radar_->Columns + 4, farRow = radar_->Rows + 4;
  const struct {
    int side, variant;
    int x, y;
    THeading heading;
  } cases[] = {
      {0, 0, -4, -4, 3},       {0, 1, R, -4, 4},      {0, 2, far, -4, 5},
      {1, 0, -4, farRow, 1},   {1, 1, R, farRow, 0},  {1, 2, far, farRow, 7},
      {2, 0, -4, -4, 3},       {2, 1, -4, R, 2},      {2, 2, -4, farRow, 1},
      {3, 0, far, -4, 5},      {3, 1, far, R, 6},     {3, 2, far, farRow, 7},
  };
  ASSERT_EQ(far, 25);
  for (const auto& c : cases) {
    SCOPED_TRACE("side " + std::to_string(c.side) + ", variant " + std::to_string(c.variant));
    std::uint64_t seed = 1;
    for (; seed < 10000; ++seed) {
      TRandom probe(seed);
      if (probe.Random(4) == c.side && probe.Random(3) == c.variant) break;
    }
    ASSERT_LT(seed, 10000u);
    radar_->Random().Seed(seed);
    TRandom copy = radar_->Random();
    copy.Random(4);
    copy.Random(3);
    int x = c.x, y = c.y;
    if (x == R) x = copy.Random(radar_->Columns);
    if (y == R) y = copy.Random(radar_->Rows);

    radar_->SpawnWeather();
    ASSERT_NE(radar_->Storm, nullptr);
    EXPECT_EQ(radar_->Storm->Location.x, 30 * x);
    EXPECT_EQ(radar_->Storm->Location.y, 20 * y);
    EXPECT_EQ(radar_->Storm->Direction, c.heading);
    EXPECT_EQ(radar_->Random().Random(1 << 30), copy.Random(1 << 30)) << "drew as often as predicted";
  }
}

// The lightning is the storm's own: thrown at the end of every tick from its own
// generator, never from the game's, and the paint only shows it. A storm painted
// after every tick (and twice more besides) and one never painted strike alike, and
// neither takes a number from the generator the map draws its traffic from.
TEST_F(WeatherTest, LightningIsThrownInTheTickFromItsOwnGenerator) {
  auto painted = TRadar::CreateMap<TEmptyMap>();
  auto unpainted = TRadar::CreateMap<TEmptyMap>();
  for (auto* r : {painted.get(), unpainted.get()}) {
    r->Storm = std::make_unique<TWeather>(r, TLocation{3, 3}, 3);
    r->StartStorm(77);
  }
  TBitmap canvas(650, 560);
  for (auto* r : {painted.get(), unpainted.get()}) r->Random().Seed(5);
  std::set<std::pair<int, int>> strikes;
  for (int tick = 0; tick < 60; ++tick) {
    SCOPED_TRACE(tick);
    const TWeather& a = *painted->Storm;
    const TWeather& b = *unpainted->Storm;
    ASSERT_EQ(a.StrikePoint.x, b.StrikePoint.x);
    ASSERT_EQ(a.StrikePoint.y, b.StrikePoint.y);
    ASSERT_EQ(a.FlashPick, b.FlashPick);
    EXPECT_EQ(a.BoltShown, a.Phase == 0);
    if (a.BoltShown) {
      // Every bolt lands in the cloud: c in 0..46, e in 0..40 blocks from its corner.
      EXPECT_GE(a.StrikePoint.x, a.Location.x);
      EXPECT_LE(a.StrikePoint.x, a.Location.x + 3 * 46);
      EXPECT_GE(a.StrikePoint.y, a.Location.y);
      EXPECT_LE(a.StrikePoint.y, a.Location.y + 3 * 40);
      strikes.insert({a.StrikePoint.x - a.Location.x, a.StrikePoint.y - a.Location.y});
    }
    for (int paint = 0; paint < 3; ++paint) painted->Draw(10, 10, canvas);
    const TLocation before = a.StrikePoint;
    painted->Tick();
    unpainted->Tick();
    // A new bolt only when the phase comes round to 0.
    if (a.Phase != 0) {
      EXPECT_EQ(a.StrikePoint.x, before.x);
      EXPECT_EQ(a.StrikePoint.y, before.y);
    }
  }
  EXPECT_GT(strikes.size(), 5u) << "the bolts fall all over the cloud";  // 10 bolts in 60 ticks
  TRandom untouched(5);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(painted->Random().Random(1000), untouched.Random(1000)) << "draw " << i;

  // The seed decides the sky.
  auto other = TRadar::CreateMap<TEmptyMap>();
  other->Storm = std::make_unique<TWeather>(other.get(), TLocation{3, 3}, 3);
  other->StartStorm(78);
  std::set<std::pair<int, int>> otherStrikes;
  for (int tick = 0; tick < 60; ++tick, other->Tick())
    if (other->Storm->BoltShown)
      otherStrikes.insert({other->Storm->StrikePoint.x - other->Storm->Location.x,
                           other->Storm->StrikePoint.y - other->Storm->Location.y});
  EXPECT_NE(otherStrikes, strikes);
}

}  // namespace
