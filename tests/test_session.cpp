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
