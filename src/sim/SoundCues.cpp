#include "sim/SoundCues.h"

#include "platform/Platform.h"
#include "sound/RadioSound.h"
#include "ui/Colours.h"

namespace Cue {
namespace {

constexpr int ConflictRumbleMs = 150, CrashRumbleMs = 700;

Listener& CurrentListener() {
  static Listener listener;
  return listener;
}

void Tell(const char* name, const std::string& a = std::string(), const std::string& b = std::string()) {
  if (CurrentListener()) CurrentListener()(name, a, b);
}

}  // namespace

void SetListener(Listener listener) { CurrentListener() = std::move(listener); }

void Dong() {
  Tell("PlayDong");
  if (Snd) Snd->PlayDong();
}

void WarnLong() {
  Tell("PlayWarnLong");
  if (Snd) Snd->PlayWarnLong();
}

void WarnShort() {
  Tell("PlayWarnShort");
  if (Snd) Snd->PlayWarnShort();
}

void Tick() {
  Tell("PlayTick");
  if (Snd) Snd->PlayTick();
}

void TickBeginEnd() {
  Tell("PlayTickBeginEnd");
  if (Snd) Snd->PlayTickBeginEnd();
}

void RumbleConflict() {
  if (RumbleWanted()) Platform::Rumble(ConflictRumbleMs, 0.5);
}

void RumbleCrash() {
  if (RumbleWanted()) Platform::Rumble(CrashRumbleMs, 1.0);
}

void SpeakVoice(const std::string& controllerText, const std::string& pilotText) {
  Tell("SpeakVoice", controllerText, pilotText);
  if (Snd) Snd->SpeakVoice(controllerText, pilotText);
}

void SpeakVoiceTick(const std::string& controllerText, const std::string& pilotText) {
  Tell("SpeakVoiceTick", controllerText, pilotText);
  if (Snd) Snd->SpeakVoiceTick(controllerText, pilotText);
}

}  // namespace Cue
