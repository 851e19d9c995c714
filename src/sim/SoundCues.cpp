/*
 * Passes each sound cue to the one listener shared by all radars, then to the radar's own sound
 * module if it has one. Silent is checked first and stops both, and the rumbles too. The listener
 * runs before the sound, so it hears a cue even when Sound is null.
 */
#include "sim/SoundCues.h"

#include "platform/Platform.h"
#include "sound/RadioSound.h"
#include "ui/Colours.h"

namespace {

constexpr int ConflictRumbleMs = 150, CrashRumbleMs = 700;

TSoundCues::Listener& CurrentListener() {
  // Built at the first call, so a listener can be set even while other globals are still being
  // initialised.
  static TSoundCues::Listener listener;
  return listener;
}

void Tell(const char* name, const std::string& a = std::string(), const std::string& b = std::string()) {
  if (CurrentListener()) CurrentListener()(name, a, b);
}

}  // namespace

void TSoundCues::SetListener(Listener listener) { CurrentListener() = std::move(listener); }

void TSoundCues::Dong() {
  if (Silent) return;
  Tell("PlayDong");
  if (Sound) Sound->PlayDong();
}

void TSoundCues::WarnLong() {
  if (Silent) return;
  Tell("PlayWarnLong");
  if (Sound) Sound->PlayWarnLong();
}

void TSoundCues::WarnShort() {
  if (Silent) return;
  Tell("PlayWarnShort");
  if (Sound) Sound->PlayWarnShort();
}

void TSoundCues::Tick() {
  if (Silent) return;
  Tell("PlayTick");
  if (Sound) Sound->PlayTick();
}

void TSoundCues::TickBeginEnd() {
  if (Silent) return;
  Tell("PlayTickBeginEnd");
  if (Sound) Sound->PlayTickBeginEnd();
}

void TSoundCues::RumbleConflict() {
  // Needs no sound module: a radar with Sound null still rumbles when RumbleWanted allows it.
  if (!Silent && RumbleWanted()) Platform::Rumble(ConflictRumbleMs, 0.5);
}

void TSoundCues::RumbleCrash() {
  if (!Silent && RumbleWanted()) Platform::Rumble(CrashRumbleMs, 1.0);
}

void TSoundCues::SpeakVoice(const std::string& controllerText, const std::string& pilotText) {
  if (Silent) return;
  Tell("SpeakVoice", controllerText, pilotText);
  if (Sound) Sound->SpeakVoice(controllerText, pilotText);
}

void TSoundCues::SpeakVoiceTick(const std::string& controllerText, const std::string& pilotText) {
  if (Silent) return;
  Tell("SpeakVoiceTick", controllerText, pilotText);
  if (Sound) Sound->SpeakVoiceTick(controllerText, pilotText);
}
