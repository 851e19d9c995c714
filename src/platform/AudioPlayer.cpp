#include "platform/AudioPlayer.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Plays nothing: every playback is over as soon as it starts.
class TSilentBackend : public TAudioBackend {
 public:
  bool Start(int channel, uint64_t playback, const TWave&, const TPlaybackInfo&) override {
    QueueAudioPlaybackEnd(channel, playback);
    return true;
  }
  void Stop(int) override {}
};

struct TPlaybackEnd {
  int Channel;
  uint64_t Playback;
};

struct TAudioState {
  TSilentBackend Silent;
  std::unique_ptr<TAudioBackend> Installed;
  // Players by channel; a free channel holds nullptr. Main thread only.
  std::vector<TStockAudioPlayer*> Players;
  // Playback numbers are never reused, so an end reported late for a playback
  // that is already over matches nothing.
  uint64_t NextPlayback = 1;
  std::function<void()> WaitHook;
  // The gain last set, -1 for none.
  int Gain = -1;

  std::mutex QueueMutex;
  std::vector<TPlaybackEnd> Queue;  // guarded by QueueMutex
};

// Never destroyed: players that live in globals may still stop during static
// destruction, and the audio thread may report an end until the device closes.
TAudioState& State() {
  static TAudioState* state = new TAudioState;
  return *state;
}

constexpr auto kWaitLimit = std::chrono::milliseconds(500);

}  // namespace

TAudioBackend& AudioBackend() {
  TAudioState& s = State();
  if (s.Installed) return *s.Installed;
  return s.Silent;
}

void SetAudioBackend(std::unique_ptr<TAudioBackend> backend) {
  TAudioState& s = State();
  TAudioBackend& old = AudioBackend();
  for (TStockAudioPlayer* player : s.Players) {
    if (player && player->Playing()) {
      try {
        old.Stop(player->Channel());
      } catch (...) {
        // The old device is going away; its players end through the wait limit.
      }
    }
  }
  std::unique_ptr<TAudioBackend> retired = std::move(s.Installed);
  s.Installed = std::move(backend);
  retired.reset();
  if (!s.Installed) s.Gain = -1;
  else if (s.Gain >= 0) s.Installed->SetGain(s.Gain);
}

void SetAudioGain(int percent) {
  State().Gain = percent;
  AudioBackend().SetGain(percent);
}

void QueueAudioPlaybackEnd(int channel, uint64_t playback) {
  TAudioState& s = State();
  std::lock_guard<std::mutex> lock(s.QueueMutex);
  s.Queue.push_back({channel, playback});
}

void DeliverAudioEvents() {
  TAudioState& s = State();
  std::vector<TPlaybackEnd> batch;
  {
    std::lock_guard<std::mutex> lock(s.QueueMutex);
    batch.swap(s.Queue);
  }
  std::exception_ptr failure;
  for (const TPlaybackEnd& end : batch) {
    if (end.Channel < 0 || std::size_t(end.Channel) >= s.Players.size()) continue;
    // Looked up afresh each time: a deactivation handler may create or destroy players.
    TStockAudioPlayer* player = s.Players[std::size_t(end.Channel)];
    if (!player) continue;
    try {
      player->PlaybackEnded(end.Playback);
    } catch (...) {
      // Finish the batch so no other player is left waiting, then let the error out.
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void PumpAudioEvents() {
  AudioBackend().Poll();
  DeliverAudioEvents();
}

void SetAudioWaitHook(std::function<void()> hook) { State().WaitHook = std::move(hook); }

TStockAudioPlayer::TStockAudioPlayer(std::string name) : name_(std::move(name)) {
  TAudioState& s = State();
  for (std::size_t i = 0; i < s.Players.size(); ++i) {
    if (!s.Players[i]) {
      s.Players[i] = this;
      channel_ = int(i);
      return;
    }
  }
  s.Players.push_back(this);
  channel_ = int(s.Players.size() - 1);
}

TStockAudioPlayer::~TStockAudioPlayer() {
  if (active_) {
    try {
      AudioBackend().Stop(channel_);
      AudioBackend().Release(channel_);
    } catch (...) {
    }
    active_ = false;
  }
  TAudioState& s = State();
  if (channel_ >= 0 && std::size_t(channel_) < s.Players.size() && s.Players[std::size_t(channel_)] == this) {
    s.Players[std::size_t(channel_)] = nullptr;
  }
}

void TStockAudioPlayer::Play() { Start(Stock, {}); }

void TStockAudioPlayer::PlayWave(const TWave& wave, const std::vector<std::string>& words) { Start(wave, words); }

void TStockAudioPlayer::Start(const TWave& wave, const std::vector<std::string>& words) {
  if (active_) {
    // Starting cuts off the playback still going; it deactivates here and now, and
    // whatever the backend reports for it later is stale and ignored.
    Stop();
    PlaybackEnded(playback_);
  }
  TAudioState& s = State();
  const uint64_t playback = s.NextPlayback++;
  playback_ = playback;
  active_ = true;
  bool started = false;
  std::string failure = "the sound could not be started";
  try {
    started = AudioBackend().Start(channel_, playback, wave, TPlaybackInfo{name_, words});
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
  }
  if (!started) {
    ReportError(failure);
    // Nothing plays, yet the playback still ends the usual way, so whatever was
    // attached to it is released.
    QueueAudioPlaybackEnd(channel_, playback);
  }
}

void TStockAudioPlayer::Stop() {
  if (!active_) return;
  try {
    AudioBackend().Stop(channel_);
  } catch (const std::exception& e) {
    ReportError(e.what());
  } catch (...) {
    ReportError("the sound could not be stopped");
  }
}

void TStockAudioPlayer::WaitForStop() {
  if (!active_) return;
  const uint64_t waitingFor = playback_;
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  for (;;) {
    // A copy: the hook may replace itself while it runs.
    if (std::function<void()> hook = State().WaitHook) hook();
    DeliverAudioEvents();
    if (!active_ || playback_ != waitingFor) return;
    if (std::chrono::steady_clock::now() >= deadline) {
      PlaybackEnded(waitingFor);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void TStockAudioPlayer::PlaybackEnded(uint64_t playback) {
  if (!active_ || playback != playback_) return;
  active_ = false;
  try {
    AudioBackend().Release(channel_);
  } catch (...) {
  }
  if (OnDeactivate) OnDeactivate(*this);
}

void TStockAudioPlayer::ReportError(const std::string& message) {
  if (!OnError) return;
  try {
    OnError(*this, message);
  } catch (...) {
    // Device errors never reach the game.
  }
}
