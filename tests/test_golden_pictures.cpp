// The composed window pictures of fixed scenes, pixel for pixel, as hashes recorded
// from the game before its drawing was made faster: any change to how the screens,
// the scope, the sprites or the text are drawn that alters a single pixel shows
// here. A scene whose picture was changed on purpose gets its new hash from the
// failure message (or run with TARMIVO_PRINT_GOLDEN=1 to list them all, and with
// TARMIVO_GOLDEN_PNG_DIR=folder to look at the pictures).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "game/Game.h"
#include "testkit/BusyScene.h"
#include "sim/Airplane.h"
#include "base/Png.h"
#include "sim/Alert.h"
#include "sim/Radar.h"
#include "ui/Colours.h"
#include "platform/DataFiles.h"

namespace {

// FNV-1a over the size and every pixel.
std::uint64_t PictureHash(const TBitmap& b) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
      h ^= (v >> (8 * k)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  mix(std::uint32_t(b.Width()));
  mix(std::uint32_t(b.Height()));
  for (int i = 0; i < b.Width() * b.Height(); ++i) mix(b.Pixels()[i]);
  return h;
}

std::string Hex(std::uint64_t h) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// Ticks the shift until an alert is on the panel and at least `airborne` aircraft fly.
void TickUntilAlert(THeadlessGame& g, int airborne, int limit) {
  const TRadar& r = *g.Game().GetRadar();
  for (int i = 0; i < limit; ++i) {
    int flying = 0;
    for (int n = 1; n <= MaxAirplanes; ++n)
      if (r.Slot(n) && r.Slot(n)->State == Airborne) ++flying;
    if (flying >= airborne && r.CurrentAlert && r.AlertDisplayMode != 0) return;
    g.Tick(true);
  }
  FAIL() << "no alert with " << airborne << " aircraft flying within " << limit << " ticks";
}

void StartAtlanta(THeadlessGame& g) {
  ASSERT_TRUE(StartJob(g.Game(), "Atlanta", "Prime Time"));
  TickUntilAlert(g, 4, 3000);
}

struct TScene {
  const char* Name;
  bool Atari;
  std::function<void(THeadlessGame&)> Make;
  std::uint64_t Expected;
};

const TScene kScenes[] = {
    {"title", false, [](THeadlessGame&) {}, 0xfe0fbe5b79b69ea3ull},
    {"title, ATARI colours", true, [](THeadlessGame&) {}, 0x8ce5ed3399381ab9ull},
    {"main menu", false, [](THeadlessGame& g) { g.Game().SetState(gsMainMenu); }, 0x8e9d15c47847b209ull},
    {"main menu, ATARI colours", true, [](THeadlessGame& g) { g.Game().SetState(gsMainMenu); }, 0x8e9d15c47847b209ull},
    {"job offers", false,
     [](THeadlessGame& g) {
       g.Game().SetState(gsMainMenu);
       g.Game().KeyPress('5');
       g.Game().ArrowDown();
     },
     0xd5177f0a614376e9ull},
    {"Atlanta with aircraft and an alert", false, [](THeadlessGame& g) { StartAtlanta(g); }, 0xd66480f40d8e2528ull},
    {"Atlanta with a clearance being built", false,
     [](THeadlessGame& g) {
       StartAtlanta(g);
       const TRadar& r = *g.Game().GetRadar();
       for (int n = 1; n <= MaxAirplanes; ++n)
         if (r.Slot(n) && r.Slot(n)->State == Airborne) {
           g.Game().KeyPress(char('a' + n - 1));
           break;
         }
       g.Game().ArrowRight();
       g.Game().ArrowDown();
       g.Tick(true);
     },
     0xd9d42f55d0d84f24ull},
    {"Atlanta, ATARI colours", true, [](THeadlessGame& g) { StartAtlanta(g); }, 0x22175396d197ff02ull},
    {"Atlanta paused with its statistics", false,
     [](THeadlessGame& g) {
       StartAtlanta(g);
       g.Game().Cancel();
       ASSERT_EQ(g.Game().State(), gsPause);
     },
     0xc2855c4adc66a809ull},
    {"Atlanta evaluation", false,
     [](THeadlessGame& g) {
       StartAtlanta(g);
       g.Game().SetState(gsShiftEnd);
       g.Game().Confirm();
     },
     0x9a258c84f9034081ull},
    {"New York busiest scene", false, [](THeadlessGame& g) { MakeBusyScene(g); }, 0x82f54511037977beull},
};

void PrintTo(const TScene& scene, std::ostream* os) { *os << scene.Name; }

std::string FileName(const char* sceneName) {
  std::string name;
  for (const char* p = sceneName; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
}

class GoldenPictures : public ::testing::TestWithParam<TScene> {
 protected:
  void TearDown() override { SetC64Colours(); }
};

TEST_P(GoldenPictures, PictureIsUnchanged) {
  const TScene& scene = GetParam();
  if (scene.Atari) SetAtariColours(); else SetC64Colours();
  THeadlessGame g(20260101, false);
  scene.Make(g);
  ASSERT_FALSE(HasFatalFailure());
  g.Paint();
  const std::uint64_t got = PictureHash(g.Canvas());
  if (std::getenv("TARMIVO_PRINT_GOLDEN")) std::printf("%-40s %s\n", scene.Name, Hex(got).c_str());
  if (const char* folder = std::getenv("TARMIVO_GOLDEN_PNG_DIR"))
    Platform::WritePng(std::string(folder) + "/" + FileName(scene.Name) + ".png", g.Canvas(), nullptr);
  EXPECT_EQ(Hex(got), Hex(scene.Expected)) << "scene '" << scene.Name << "' (state " << int(g.Game().State()) << ")";
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenPictures, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<TScene>& info) { return FileName(info.param.Name); });

// The hash itself must see a single pixel, or the test above proves nothing.
TEST(GoldenPictureHash, OnePixelChangesIt) {
  TBitmap a(650, 560, 0x102030), b(650, 560, 0x102030);
  EXPECT_EQ(PictureHash(a), PictureHash(b));
  b.SetPixel(649, 559, 0x102031);
  EXPECT_NE(PictureHash(a), PictureHash(b));
}

}  // namespace
