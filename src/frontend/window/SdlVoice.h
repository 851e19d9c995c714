#pragma once
// The window's microphone: SDL's capture device at 16 kHz, opened the first time the
// player talks, and the push-to-talk key ([Main] TalkKey, Tab unless set) or a pad's
// left trigger around each sentence; or, with [Main] OpenMic=1, the microphone always
// open and a sentence wherever the player's voice starts and stops.
#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "voice/Activity.h"

class TSession;

class TSdlVoice {
 public:
  TSdlVoice();
  ~TSdlVoice();

  // SDL's name of the talk key ("Tab").
  std::string KeyName() const;
  // [Main] OpenMic=1: the voice itself starts and ends a sentence.
  bool OpenMic() const { return openMic_; }
  // The talk key's events; true when the event was the talk key.
  bool Handle(const SDL_Event& e, TSession& session);
  // The pad's left trigger pressed or let go.
  void Trigger(bool held, TSession& session);
  // Hands the frames captured since the last call to the session (once a loop turn).
  void Pump(TSession& session);

 private:
  void Press(TSession& session);
  void Release(TSession& session);
  bool OpenDevice(TSession& session);
  static void Captured(void* self, Uint8* stream, int bytes);

  SDL_Keycode talkKey_;
  bool openMic_ = false;
  bool enabled_ = true;
  SDL_AudioDeviceID device_ = 0;
  bool failed_ = false;
  bool talking_ = false;
  std::mutex mutex_;
  std::vector<std::int16_t> frames_;  // filled by SDL's audio thread
  voice::TVoiceActivity activity_;  // the open microphone's sentences
};
