#pragma once
// Players of recorded sound and the backend they play through.
//
// Threads: everything here is called on the main (game) thread, except
// QueueAudioPlaybackEnd, which a backend may call from its own audio thread. Ends
// of playbacks are queued and handed to the players only on the main thread, by
// PumpAudioEvents (called by the main loop every turn) or inside
// TStockAudioPlayer::WaitForStop. So a player's OnDeactivate, and whatever it
// frees, always runs on the main thread, and the game never shares data with the
// audio thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Wave.h"

// What a playback is, for backends that record or label what they play.
struct TPlaybackInfo {
  const std::string& Player;               // the player's name
  const std::vector<std::string>& Words;   // item names of a phrase, empty otherwise
};

// The sound output. A backend plays each player's sounds on a channel of its own
// (the player's Channel()) and reports the end of every playback it accepted,
// whether it ran out or was stopped, exactly once through QueueAudioPlaybackEnd.
class TAudioBackend {
 public:
  virtual ~TAudioBackend() = default;
  // Starts the wave on the channel, cutting off whatever the channel still plays.
  // The backend copies what it needs: the wave may be freed once this returns.
  // False means nothing was started (no end will be reported; the player ends the
  // playback itself).
  virtual bool Start(int channel, uint64_t playback, const TWave& wave, const TPlaybackInfo& info) = 0;
  // Halts the channel; its playback's end is still reported.
  virtual void Stop(int channel) = 0;
  // Called on the main thread once the channel's playback has ended and been
  // handed to its player: resources of that playback may go.
  virtual void Release(int /*channel*/) {}
  // Called once per main-loop turn from PumpAudioEvents, before events are handed out.
  virtual void Poll() {}
  // The loudness of everything it plays, 0..100 % (0 while muted); the game's own
  // volume when it leaves the system's mixer alone.
  virtual void SetGain(int /*percent*/) {}
};

// The backend in use. The default one plays nothing: each playback ends at once
// and its end is handed out by the next PumpAudioEvents.
TAudioBackend& AudioBackend();
// Installs a backend (nullptr brings back the silent default). Playbacks still
// running on the old backend are stopped first, and the old backend is destroyed.
void SetAudioBackend(std::unique_ptr<TAudioBackend> backend);

// The game's own volume (0..100 %, 0 while muted) for the backend in use, and for
// one installed later: a device opened after the game set its volume plays at it.
// Forgotten when the silent default comes back.
void SetAudioGain(int percent);

// Thread-safe: a backend reports that the playback on the channel has ended.
void QueueAudioPlaybackEnd(int channel, uint64_t playback);

// The main loop calls this once every turn: the backend's Poll, then the ends of
// playbacks are handed to their players (OnDeactivate runs here).
void PumpAudioEvents();
// Hands out queued ends without polling the backend.
void DeliverAudioEvents();

// What WaitForStop runs on each round of its wait, standing in for the window
// messages a desktop player would dispatch there. Empty by default.
void SetAudioWaitHook(std::function<void()> hook);

// A player of one recording at a time: its stock recording or a given wave. It is
// playing from Play until its deactivation has been handed to it on the main
// thread, so a stopped player has always delivered its OnDeactivate.
class TStockAudioPlayer {
 public:
  explicit TStockAudioPlayer(std::string name);
  ~TStockAudioPlayer();
  TStockAudioPlayer(const TStockAudioPlayer&) = delete;
  TStockAudioPlayer& operator=(const TStockAudioPlayer&) = delete;

  const std::string& Name() const { return name_; }
  int Channel() const { return channel_; }

  // The player's own recording.
  TWave Stock;
  // The object the player's owner attached to the current playback (a phrase
  // being spoken); the owner's OnDeactivate usually frees it.
  std::unique_ptr<TWave> Tag;

  // Fires once per playback, on the main thread, after the output has closed,
  // whether the playback ran out or was stopped.
  std::function<void(TStockAudioPlayer& sender)> OnDeactivate;
  // Device errors: reported here and otherwise ignored.
  std::function<void(TStockAudioPlayer& sender, const std::string& message)> OnError;

  // Starts the stock recording. A player still playing is stopped first.
  void Play();
  // Starts the given wave; `words` labels a phrase for backends that record it.
  void PlayWave(const TWave& wave, const std::vector<std::string>& words = {});
  // Asks the output to stop; the deactivation follows (see WaitForStop).
  void Stop();
  bool Playing() const { return active_; }
  // Waits until the playback that is current now has deactivated, running the
  // wait hook and handing out audio events meanwhile. Gives up after a short
  // time and ends the playback itself, so the game never hangs on a device.
  void WaitForStop();

  // Used by the event delivery: the playback `playback` has ended.
  void PlaybackEnded(uint64_t playback);

 private:
  void Start(const TWave& wave, const std::vector<std::string>& words);
  void ReportError(const std::string& message);

  std::string name_;
  int channel_ = -1;
  bool active_ = false;
  uint64_t playback_ = 0;
};
