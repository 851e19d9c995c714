#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/Game.h"
#include "ui/Colours.h"
#include "ui/BlockFont.h"
#include "support/Files.h"

namespace {

// Draws what a line of small text centred at y should look like and compares the
// band of rows it occupies in the window picture.
// A highlighted line is the white "-> line <-" with the black line drawn over it.
::testing::AssertionResult CentredLineAt(const TBitmap& window, int y, const std::string& text, TColor colour,
                                         bool highlighted = false) {
  TBitmap expected(630, 540, 0x123456);
  if (highlighted) BlockFont::DrawSmallTextCentred(expected, 0, y, "-> " + text + " <-", 0xFFFFFF);
  BlockFont::DrawSmallTextCentred(expected, 0, y, text, colour);
  int dots = 0;
  for (int yy = y; yy < y + 14; ++yy)
    for (int x = 1; x < 629; ++x) {  // columns 0 and 629 are the black frame
      const TColor e = expected.GetPixel(x, yy), w = window.GetPixel(10 + x, 10 + yy);
      const bool want = e == colour || (highlighted && e == 0xFFFFFF);
      const bool got = (w == colour || (highlighted && w == 0xFFFFFF)) && (w == e || !want);
      if (want != got)
        return ::testing::AssertionFailure() << "'" << text << "' differs at (" << x << ", " << yy << ")";
      dots += want;
    }
  if (!dots) return ::testing::AssertionFailure() << "'" << text << "' has no dots";
  return ::testing::AssertionSuccess();
}

TBitmap PaintState(TGame& g) {
  TBitmap window(650, 560, 0);
  g.Paint(10, 10, window);
  return window;
}

// The evaluation screen, entered with the shift's result as shiftResult leaves it.
void ToEvaluation(TGame& g, const std::function<void(TGame&)>& shiftResult = nullptr) {
  g.SetState(gsMainMenu);
  g.SetState(gsJobOffers);
  g.SetState(gsShift);
  g.SetState(gsShiftEnd);
  if (shiftResult) shiftResult(g);
  g.SetState(gsEvaluation);
}

}  // namespace

TEST(Screens, MainMenuLinesAndVolumeFollowTheMixer) {
  SetC64Colours();
  TGame g(nullptr, nullptr);
  g.SetState(gsMainMenu);
  TBitmap w = PaintState(g);
  EXPECT_EQ(w.GetPixel(10, 10), 0u);                       // black frame
  EXPECT_EQ(w.GetPixel(11, 11), Colour::MainMenuBackground);
  EXPECT_EQ(w.GetPixel(10 + 629, 10 + 539), 0u);
  EXPECT_TRUE(CentredLineAt(w, 140, "1-5   skill level          ", 0));
  EXPECT_TRUE(CentredLineAt(w, 240, "+-   volume 20%          ", 0));
  EXPECT_TRUE(CentredLineAt(w, 260, " S    sound on             ", 0));
  EXPECT_TRUE(CentredLineAt(w, 300, " X    exit                 ", 0));
  // A change made outside the game shows on the next paint.
  g.Mixer().SetVolume(5);
  g.Mixer().SetMute(true);
  w = PaintState(g);
  EXPECT_TRUE(CentredLineAt(w, 240, "+-   volume 5%           ", 0));
  EXPECT_TRUE(CentredLineAt(w, 260, " S    sound off            ", 0));
}

TEST(Screens, JobOffersFollowTheRating) {
  SetC64Colours();
  TGame g(nullptr, nullptr);
  g.SetState(gsMainMenu);
  g.KeyPress('5');
  TBitmap w = PaintState(g);
  EXPECT_EQ(g.Salary, 36000);
  ASSERT_EQ(g.MenuLines.size(), 5u);
  EXPECT_EQ(g.MenuLines[4], "New York           - Afternoon ");
  EXPECT_TRUE(CentredLineAt(w, 120, "GS 11", 0));
  EXPECT_TRUE(CentredLineAt(w, 170, "$36000", 0));
  EXPECT_TRUE(CentredLineAt(w, 240, "Atlanta            - Prime Time", 0, true));
  EXPECT_TRUE(CentredLineAt(w, 260, "Dallas - Ft. Worth - Prime Time", 0));
  EXPECT_TRUE(CentredLineAt(w, 360, "         your choice ?         ", 0));
  // The cursor stays on the list as it moves.
  for (int i = 0; i < 9; ++i) g.ArrowDown();
  EXPECT_EQ(g.MenuCursor, 4);
  // Beyond GS 13 only New York Prime Time, while the salary keeps rising.
  g.Rating = 15;
  g.PrepareJobOffers();
  EXPECT_EQ(g.Salary, 60000);
  EXPECT_EQ(g.JobGrade, 13u);
  EXPECT_EQ(g.MenuLines, (TStringList{"New York           - Prime Time"}));
}

TEST(Screens, EvaluationLayoutWithNothingToReport) {
  SetC64Colours();
  TGame g(nullptr, nullptr);
  ToEvaluation(g);
  g.Promoted = true;
  g.Rating = 8;
  g.Salary = 12000;
  g.CareerTotal = 1200;
  TBitmap w = PaintState(g);
  EXPECT_TRUE(CentredLineAt(w, 150, "you've been promoted to GS 8 !", Colour::Yellow));
  EXPECT_TRUE(CentredLineAt(w, 180, "salary: $1200  bonus: $0", 0));
  EXPECT_TRUE(CentredLineAt(w, 210, "career total: $1200", 0));
  EXPECT_TRUE(CentredLineAt(w, 270, "1) continue career    ", 0, true));
  EXPECT_TRUE(CentredLineAt(w, 350, "5) restart entire game", 0));
}

TEST(Screens, EvaluationAfterACrash) {
  SetC64Colours();
  TGame g(nullptr, nullptr);
  ToEvaluation(g, [](TGame& e) {
    e.Crashes = 1;
    e.GameOver = true;
    e.Rating = 7;
    e.CareerTotal = 1200;
  });
  TBitmap w = PaintState(g);
  EXPECT_TRUE(CentredLineAt(w, 130, "1 crash(es)", 0));
  EXPECT_TRUE(CentredLineAt(w, 180, "game over, try again !", Colour::Yellow));
  EXPECT_TRUE(CentredLineAt(w, 210, "final rank: GS 7  career total: $1200", 0));
  EXPECT_EQ(g.MenuLines, (TStringList{"1) new game      ", "2) instant replay", "3) save replay   "}));
  g.Confirm();
  EXPECT_EQ(g.State(), gsMainMenu);
}

TEST(Screens, EvaluationKeysSaveCareerStaysOnTheScreen) {
  // The career file goes beside the settings file: keep it out of the working folder.
  const TTempFolder folder("tarmivo-screens");
  SetSettingsPath(folder.String() + "/Tarmivo.ini");
  TGame g(nullptr, nullptr);
  ToEvaluation(g);
  PaintState(g);
  g.ArrowDown();
  g.Confirm();  // "2) save career"
  EXPECT_EQ(g.State(), gsEvaluation);
  g.Cancel();  // Escape does nothing here
  EXPECT_EQ(g.State(), gsEvaluation);
  g.ArrowUp();
  g.Confirm();  // "1) continue career": the job offers, nothing reset
  EXPECT_EQ(g.State(), gsJobOffers);
  SetSettingsPath("./Tarmivo.ini");
}

TEST(Screens, TitleCreditLinesInTheirColours) {
  TGame g(nullptr, nullptr);
  TBitmap w(650, 560, 0);
  g.Paint(10, 10, w);
  int green = 0, bright = 0;
  for (int y = 460; y < 554; ++y)
    for (int x = 10; x < 650; ++x) {
      green += w.GetPixel(x, y) == 0xAA00u;
      bright += w.GetPixel(x, y) == 0xFF00u;
    }
  EXPECT_GT(green, 100);
  EXPECT_GT(bright, 100);
  // The third line is the bright one, at y 510.
  for (int x = 10; x < 650; ++x) EXPECT_NE(w.GetPixel(x, 500), 0xFF00u);
}

// The help of every screen, for the keys, a touch page and a pad's column beside the keys, keeps
// its text inside the picture: a line that runs past the right edge is cut off.
TEST(Screens, HelpTextStaysInsideThePicture) {
  SetC64Colours();
  const std::vector<std::vector<int>> paths = {
      {}, {gsMainMenu}, {gsMainMenu, gsJobOffers}, {gsMainMenu, gsJobOffers, gsShift},
      {gsMainMenu, gsJobOffers, gsShift, gsPause}, {gsMainMenu, gsJobOffers, gsShift, gsShiftEnd, gsEvaluation}};
  for (const TDevice device : {TDevice::Keys, TDevice::Touch, TDevice::Pad})
    for (const auto& path : paths) {
      TGame g(nullptr, nullptr);
      g.PadUsed = device == TDevice::Pad;
      g.TouchUsed = device == TDevice::Touch;
      ASSERT_EQ(g.Device(), device);
      const bool pad = device == TDevice::Pad;
      for (int state : path) g.SetState(state);
      g.ShowHelp();
      ASSERT_TRUE(g.HelpShown());
      const TBitmap w = PaintState(g);
      // The last picture columns before the frame (629): a line cut off runs into them.
      for (int y = 11; y < 549; ++y)
        for (int x = 10 + 624; x < 10 + 629; ++x)
          ASSERT_EQ(w.GetPixel(x, y), Colour::MainMenuBackground)
              << "help from state " << (path.empty() ? 0 : path.back()) << (pad ? " with a pad" : "") << (device == TDevice::Touch ? " on a touch page" : "") << ": text at (" << x - 10
              << ", " << y - 10 << ")";
    }
}

// The title's first-start offer and the replay picker's last line name the buttons of
// the player's device: each device paints them its own way, inside the picture.
TEST(Screens, TheOfferAndThePickerFollowTheDevice) {
  SetC64Colours();
  std::vector<TBitmap> offers, pickers;
  for (const TDevice device : {TDevice::Keys, TDevice::Touch, TDevice::Pad}) {
    TGame g(nullptr, nullptr);
    g.PadUsed = device == TDevice::Pad;
    g.TouchUsed = device == TDevice::Touch;
    g.OfferTraining();
    offers.push_back(PaintState(g));
    for (int y = 440; y < 460; ++y)
      for (int x = 10 + 624; x < 10 + 630; ++x) ASSERT_EQ(offers.back().GetPixel(x, y), 0u) << "the offer runs off the picture";
    g.Confirm();
    g.KeyPress('R');
    ASSERT_TRUE(g.PickerShown());
    pickers.push_back(PaintState(g));
  }
  auto same = [](const TBitmap& a, const TBitmap& b) {
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
  };
  for (size_t a = 0; a < 3; ++a)
    for (size_t b = a + 1; b < 3; ++b) {
      EXPECT_FALSE(same(offers[a], offers[b])) << "devices " << a << " and " << b << " see the same offer";
      EXPECT_FALSE(same(pickers[a], pickers[b])) << "devices " << a << " and " << b << " see the same picker";
    }
}
