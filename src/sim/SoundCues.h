#pragma once
// The sounds a radar and its aircraft ask for, in one place: each cue goes to the
// sound module the radar was given (none in most tests and tools). A listener, when
// set, hears every cue of every radar as well, so tests can tell which click a key
// played.
#include <functional>
#include <string>

class TSnd;

class TSoundCues {
 public:
  // Not owned: the session's sound module outlives every radar.
  TSnd* Sound = nullptr;
  // A radar replayed out of sight (the report's) neither sounds nor rumbles, and the
  // listener does not hear it either: the player's game goes on beside it.
  bool Silent = false;

  void Dong();
  void WarnLong();
  void WarnShort();
  void Tick();
  void TickBeginEnd();
  void SpeakVoice(const std::string& controllerText, const std::string& pilotText);
  void SpeakVoiceTick(const std::string& controllerText, const std::string& pilotText);

  // A pad's rumble: a short pulse when a conflict alert sounds, a long one for a
  // crash. Not a sound, so the listener does not hear it.
  void RumbleConflict();
  void RumbleCrash();

  // name is the sound module operation's name ("PlayDong", "SpeakVoice", ...); the two
  // texts are the phrase's texts, empty for effects. A test's hook, so one for all.
  using Listener = std::function<void(const std::string& name, const std::string& controllerText,
                                      const std::string& pilotText)>;
  static void SetListener(Listener listener);
};
