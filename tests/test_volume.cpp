// The volume keys against a stand-in for a sound card's master volume control, whose
// raw range is that of real cards: coarse controls of 32, 88 or 128 steps as well as
// fine ones.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "game/Game.h"
#include "platform/AudioMixer.h"

namespace {

// The card: its raw range and where its control stands; outlives the game's mixer.
struct TCard {
  long Lo = 0, Hi = 0, Raw = 0;
  bool Muted = false;
};
TCard g_card;

class TCardMixer : public TSteppedMixer {
 public:
  bool GetMute() const override { return g_card.Muted; }
  void SetMute(bool muted) override { g_card.Muted = muted; }

 protected:
  bool ReadVolume(TVolumeSteps& steps, long& raw) const override {
    steps.Lo = g_card.Lo;
    steps.Hi = g_card.Hi;
    raw = g_card.Raw;
    return true;
  }
  void WriteVolume(long raw) override {
    EXPECT_GE(raw, g_card.Lo);
    EXPECT_LE(raw, g_card.Hi);
    g_card.Raw = raw;
  }
};

std::unique_ptr<TAudioMixer> MakeCardMixer() { return std::make_unique<TCardMixer>(); }

// What a raw value reads as, worked out here on its own: the nearest percent.
int PercentOf(long raw) { return int(std::lround(100.0 * double(raw - g_card.Lo) / double(g_card.Hi - g_card.Lo))); }

class Volume : public ::testing::Test {
 protected:
  void SetUp() override { SetMixerFactory(&MakeCardMixer); }
  void TearDown() override { SetMixerFactory(nullptr); }
};

}  // namespace

TEST_F(Volume, EveryKeyMovesTheVolumeByTheSmallestStepTheCardHas) {
  const struct {
    long lo, hi;
  } cards[] = {{0, 31}, {0, 87}, {0, 127}, {0, 255}, {0, 65536}, {-64, 63}};
  const std::string u100(110, 'u'), d100(110, 'd');
  const struct {
    const char* name;
    std::string keys;  // u: volume up (F12, "+"), d: volume down (F11, "-")
  } sequences[] = {
      {"up to the top and on", u100},
      {"down to the bottom and on", d100},
      {"up, down, up", std::string(40, 'u') + d100 + std::string(7, 'u')},
      {"up and down in turn", [] {
         std::string s;
         for (int i = 0; i < 15; ++i) s += "ud";
         return s;
       }()},
      {"down and up in turn", [] {
         std::string s;
         for (int i = 0; i < 15; ++i) s += "du";
         return s;
       }()},
      {"two up, one down", [] {
         std::string s;
         for (int i = 0; i < 60; ++i) s += "uud";
         return s;
       }()},
  };
  for (const auto& card : cards) {
    // Every percentage the card can show.
    g_card = TCard{card.lo, card.hi, card.hi};
    std::set<int> shown;
    for (long r = card.lo; r <= card.hi; ++r) shown.insert(PercentOf(r));
    for (const auto& seq : sequences) {
      SCOPED_TRACE(std::to_string(card.lo) + ".." + std::to_string(card.hi) + ", " + seq.name);
      g_card.Raw = card.hi;
      TGame game(nullptr, nullptr);
      // The start-up 20 % is the nearest the card has.
      const int start = PercentOf(g_card.Raw);
      for (const int p : shown) EXPECT_LE(std::abs(start - 20), std::abs(p - 20)) << "the card has " << p;
      ASSERT_EQ(game.Mixer().GetVolume(), start);

      int pressed = 0;
      for (const char key : seq.keys) {
        const int before = game.Mixer().GetVolume();
        if (key == 'u') game.VolumeUp();
        else game.VolumeDown();
        const int after = game.Mixer().GetVolume();
        ASSERT_EQ(after, PercentOf(g_card.Raw)) << "key " << pressed;
        // Up: the next percentage the card has above, or 100 stays 100; down alike.
        int expected = before;
        if (key == 'u' && before < 100) expected = *shown.upper_bound(before);
        if (key == 'd' && before > 0) expected = *std::prev(shown.lower_bound(before));
        ASSERT_EQ(after, expected) << "key " << pressed << " (" << key << ") from " << before;
        ++pressed;
      }
    }
  }
}

TEST_F(Volume, ALevelSetOutsideTheGameIsTakenAsItStands) {
  // A fine control left between two percentages by another program: the keys step
  // from what it reads, and a level it already reads writes nothing new.
  g_card = TCard{0, 65536, 0};
  TGame game(nullptr, nullptr);
  g_card.Raw = 13140;  // 20.05 %
  ASSERT_EQ(game.Mixer().GetVolume(), 20);
  game.Mixer().SetVolume(20);
  EXPECT_EQ(g_card.Raw, 13140);
  game.VolumeUp();
  EXPECT_EQ(game.Mixer().GetVolume(), 21);
  game.VolumeDown();
  game.VolumeDown();
  EXPECT_EQ(game.Mixer().GetVolume(), 19);
}
