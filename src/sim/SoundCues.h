#pragma once
// The sounds the radar and its aircraft ask for, in one place: each cue goes to the
// sound module when there is one (there is none in most tests). A listener, when
// set, hears every cue as well, so tests can tell which click a key played.
#include <functional>
#include <string>

namespace Cue {

void Dong();
void WarnLong();
void WarnShort();
void Tick();
void TickBeginEnd();
void SpeakVoice(const std::string& controllerText, const std::string& pilotText);
void SpeakVoiceTick(const std::string& controllerText, const std::string& pilotText);

// A pad's rumble: a short pulse when a conflict alert begins, a long one for a crash.
// Not a sound, so the listener does not hear it.
void RumbleConflict();
void RumbleCrash();

// name is the sound module operation's name ("PlayDong", "SpeakVoice", ...); the two
// texts are the phrase's texts, empty for effects.
using Listener = std::function<void(const std::string& name, const std::string& controllerText,
                                    const std::string& pilotText)>;
void SetListener(Listener listener);

}  // namespace Cue
