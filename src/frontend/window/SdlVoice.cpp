/*
 * Carries microphone samples from SDL's audio thread to the session. Captured appends them to
 * frames_ under mutex_, and Pump swaps the buffer out, so the session is called with that lock
 * released. With the talk key or trigger, Press and Release frame the sentence; with the open
 * microphone, activity_ does so through TSessionSink. The device is opened on demand and keeps
 * capturing between sentences.
 */
#include "frontend/window/SdlVoice.h"

#include <string>

#include "app/Session.h"
#include "ui/Colours.h"
#include "voice/Activity.h"
#include "voice/Listener.h"
#include "voice/Recogniser.h"

namespace {

// An open microphone's sentences go to the session as if the talk key framed them.
class TSessionSink : public voice::TVoiceActivity::TSink {
 public:
  explicit TSessionSink(TSession& session) : session_(session) {}
  void Start() override { session_.TalkPressed(); }
  void Frames(const std::int16_t* samples, std::size_t count) override { session_.TalkFrames(samples, count); }
  void End() override { session_.TalkReleased(); }

 private:
  TSession& session_;
};

}  // namespace

TSdlVoice::TSdlVoice() {
  const TVoiceSettings& s = VoiceSettings();
  // The settings reader has checked the name (TalkKey.h): one the game plays with never
  // comes here.
  talkKey_ = SDL_GetKeyFromName(s.TalkKey.c_str());
  // Keys SDL has no code for also arrive as SDLK_UNKNOWN, so keeping that value would make Handle
  // take them for the talk key.
  if (talkKey_ == SDLK_UNKNOWN) talkKey_ = SDLK_TAB;
  openMic_ = s.OpenMic;
  enabled_ = s.Enabled;
}

std::string TSdlVoice::KeyName() const { return SDL_GetKeyName(talkKey_); }

TSdlVoice::~TSdlVoice() {
  // Closing the device ends the callbacks while the mutex and buffer they use still exist; members
  // are destroyed only after this body.
  if (device_) SDL_CloseAudioDevice(device_);
}

void TSdlVoice::Captured(void* self, Uint8* stream, int bytes) {
  auto* v = static_cast<TSdlVoice*>(self);
  const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
  std::lock_guard<std::mutex> lock(v->mutex_);
  // The length is in bytes, not samples: 2048 bytes are 1024 mono 16-bit samples.
  v->frames_.insert(v->frames_.end(), samples, samples + bytes / 2);
}

bool TSdlVoice::OpenDevice(TSession& session) {
  if (device_) return true;
  // A failure is final for this object, so the session is told once and not at each press.
  if (failed_) return false;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failed_ = true;
    session.VoiceUnavailable(std::string("no sound input (") + SDL_GetError() + ")");
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = voice::SampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &TSdlVoice::Captured;
  want.userdata = this;
  // SDL converts whatever the microphone gives to this format.
  device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
  if (!device_) {
    failed_ = true;
    session.VoiceUnavailable("no microphone");
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void TSdlVoice::Press(TSession& session) {
  if (!enabled_ || talking_) return;
  // The first press turns voice on: the recogniser loads, or says why it cannot.
  if (!session.Voice() || !session.Voice()->On())
    if (!session.SetVoiceOn(true)) return;
  if (!OpenDevice(session)) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Drops what was captured before the press, so the sentence starts with the key.
    if (!openMic_) frames_.clear();
  }
  talking_ = true;
  session.TalkPressed();
}

void TSdlVoice::Release(TSession& session) {
  if (!talking_) return;
  // Must run before talking_ is cleared: Pump forwards samples only while it is set, so the end of
  // the sentence would be lost.
  Pump(session);
  talking_ = false;
  session.TalkReleased();
}

bool TSdlVoice::Handle(const SDL_Event& e, TSession& session) {
  if ((e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) || e.key.keysym.sym != talkKey_) return false;
  if (openMic_) {
    // The key turns the open microphone on; after that the voice itself talks.
    if (e.type == SDL_KEYDOWN && !e.key.repeat && enabled_ && (!session.Voice() || !session.Voice()->On()))
      if (session.SetVoiceOn(true)) OpenDevice(session);
    return true;
  }
  if (e.type == SDL_KEYDOWN && !e.key.repeat) Press(session);
  if (e.type == SDL_KEYUP) Release(session);
  return true;
}

void TSdlVoice::Trigger(bool held, TSession& session) {
  if (openMic_) return;
  if (held) Press(session);
  else Release(session);
}

void TSdlVoice::Pump(TSession& session) {
  if (!device_) return;
  std::vector<std::int16_t> frames;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    frames.swap(frames_);
  }
  if (frames.empty()) return;
  if (!openMic_) {
    // Between sentences the swapped-out samples are dropped, which keeps frames_ from growing
    // while the device runs on.
    if (talking_) session.TalkFrames(frames.data(), frames.size());
    return;
  }
  if (!session.Voice() || !session.Voice()->On()) return;
  TSessionSink sink(session);
  activity_.Feed(frames.data(), frames.size(), sink);
  talking_ = activity_.Talking();
}
