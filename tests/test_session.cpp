// The session lends the game a front end's services from its start to its end, and
// puts the safe stand-ins back after: no front end installs or removes a hook itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Session.h"
#include "game/Game.h"
#include "platform/AudioMixer.h"
#include "platform/Platform.h"
#include "platform/silent/SilentAudio.h"

namespace {

// A backend that says when it is gone.
class TWatchedBackend : public TAudioBackend {
 public:
  explicit TWatchedBackend(bool& gone) : gone_(gone) {}
  ~TWatchedBackend() override { gone_ = true; }
  bool Start(int, uint64_t, const TWave&, const TPlaybackInfo&) override { return false; }
  void Stop(int) override {}

 private:
  bool& gone_;
};

class TLoudMixer : public TAudioMixer {
 public:
  int GetVolume() const override { return volume_; }
  void SetVolume(int percent) override { volume_ = percent; }
  bool GetMute() const override { return false; }
  void SetMute(bool) override {}

 private:
  int volume_ = 77;
};

std::unique_ptr<TAudioMixer> MakeLoudMixer() { return std::make_unique<TLoudMixer>(); }

}  // namespace

TEST(Session, LendsTheServicesForItsLifeAndPutsTheStandInsBack) {
  std::vector<std::string> shown;
  bool backendGone = false;
  {
    TPlatformServices services;
    services.ShowMessage = [&](const std::string& text) { shown.push_back(text); };
    services.Audio = std::make_unique<TWatchedBackend>(backendGone);
    services.Mixer = &MakeLoudMixer;
    TSessionOptions options;
    options.Seed = 1;
    options.Sound = false;
    options.Journal = false;
    TSession session(options, std::move(services));
    Platform::ShowMessage("one");
    EXPECT_EQ(shown, std::vector<std::string>{"one"});
    EXPECT_TRUE(dynamic_cast<TWatchedBackend*>(&AudioBackend()));
    EXPECT_TRUE(dynamic_cast<TLoudMixer*>(&session.Game().Mixer())) << "not the front end's mixer";
    EXPECT_FALSE(backendGone);
  }
  EXPECT_TRUE(backendGone) << "the front end's audio outlived its session";
  EXPECT_FALSE(Platform::MessageHandler()) << "the message box outlived its session";
  EXPECT_FALSE(dynamic_cast<TWatchedBackend*>(&AudioBackend()));
}

namespace {

struct TPlayed {
  std::vector<std::string> Log;
  std::vector<TStartedSound> Sounds;
};

// A career's first shift played by keys: every letter selected and its clearance
// issued, over and over. With later, the recordings are read only after `later`
// ticks, as the window reads them after its first picture.
TPlayed PlayShift(bool readLater, int later) {
  TPlatformServices services;
  services.Audio = std::make_unique<TSilentAudioBackend>();
  TSessionOptions options;
  options.Seed = 7;
  options.Journal = false;
  options.RecordingsLater = readLater;
  TSession session(options, std::move(services));
  session.Activate();
  session.Key(VK_RETURN);       // the main menu
  session.Char('5', false);     // a career at the fifth level
  session.Key(VK_RETURN);       // its first job offer: the shift
  TPlayed played;
  for (int tick = 0; tick < 900 && session.Running(); ++tick) {
    if (tick == later) session.ReadRecordings();
    if (tick % 20 == 0) {
      session.Char(char('a' + (tick / 20) % 26), false);
      session.Key(tick % 40 ? VK_LEFT : VK_UP);
      session.Key(VK_RETURN);
    }
    session.TimerEvent();
    for (TStartedSound& s : TakeStartedSounds()) played.Sounds.push_back(std::move(s));
  }
  played.Log = session.Log().Memo;
  return played;
}

}  // namespace

// The window and the page read the recordings after their first picture: a shift
// goes exactly as with the recordings read at once, every sound is asked for
// alike, silent before the reading and heard after it.
TEST(Session, RecordingsReadLaterChangeNothingButWhatIsHeard) {
  const TPlayed now = PlayShift(false, -1);
  const TPlayed later = PlayShift(true, 450);
  ASSERT_GT(now.Log.size(), 30u) << "the shift was not played";
  EXPECT_EQ(later.Log, now.Log);
  ASSERT_EQ(later.Sounds.size(), now.Sounds.size());
  std::size_t silent = 0, heard = 0, phrases = 0;
  for (std::size_t i = 0; i < now.Sounds.size(); ++i) {
    EXPECT_EQ(later.Sounds[i].Player, now.Sounds[i].Player) << i;
    EXPECT_EQ(later.Sounds[i].Words, now.Sounds[i].Words) << i;
    EXPECT_GT(now.Sounds[i].Samples, 0u) << i;
    if (later.Sounds[i].Samples == 0) {
      ++silent;
      EXPECT_EQ(heard, 0u) << "sound " << i << " silent after the recordings were read";
    } else {
      ++heard;
      EXPECT_EQ(later.Sounds[i].Samples, now.Sounds[i].Samples) << i;
    }
    if (!now.Sounds[i].Words.empty()) ++phrases;
  }
  EXPECT_GT(silent, 0u);
  EXPECT_GT(heard, 0u);
  EXPECT_GT(phrases, 0u);
}
