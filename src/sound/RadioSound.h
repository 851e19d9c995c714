#pragma once
// The sound module: radio speech assembled from recorded words, and five effects.
//
// A clearance is spoken as the controller's words in one voice followed by the
// pilot's words in another. Each text is cut into tokens from the front: blanks
// between tokens are dropped, and where two tokens fit, the one earlier in the
// list's token order wins ("000 FEET" before "0"). A character that begins no token
// is dropped and the rest is read on.
//
// Everything runs on the game's thread. The only way back into this module while
// one of its operations runs is a player's wait for a stop (see SetAudioWaitHook);
// the busy counts and ready flags turn such a nested request into a no-op.
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioPlayer.h"
#include "base/Wave.h"

// A text that selects the recording at Index of its word list.
struct TSndToken {
  const char* Text;
  int Index;
};

// When the recordings are read: at once, or when ReadRecordings is called (a window
// shows its first picture first, a browser page fetches them after the start).
enum class TReadRecordings { Now, Later };

class TSnd {
 public:
  // Reads the recordings from Platform::FindAssetFolder(), looked for when they are
  // read.
  explicit TSnd(TReadRecordings when = TReadRecordings::Now);
  // Reads the recordings from <assetFolder>/sounds. A recording that is missing or
  // damaged plays as silence; each is reported once on standard error.
  explicit TSnd(const std::string& assetFolder, TReadRecordings when = TReadRecordings::Now);
  TSnd(const TSnd&) = delete;
  TSnd& operator=(const TSnd&) = delete;

  TWaveCollection WaveCollection1;  // the controller's words
  TWaveCollection WaveCollection2;  // the pilot's words

  TStockAudioPlayer Voice{"Voice"};
  TStockAudioPlayer VoiceTick{"VoiceTick"};
  TStockAudioPlayer Dong{"Dong"};
  TStockAudioPlayer WarnShort{"WarnShort"};
  TStockAudioPlayer WarnLong{"WarnLong"};
  TStockAudioPlayer TickBeginEnd{"TickBeginEnd"};
  TStockAudioPlayer Tick{"Tick"};

  // Speaks the controller's text, then the pilot's, on Voice, cutting off the
  // phrase Voice still speaks. Both texts empty: only the cut-off. Dropped while a
  // call of it is already running.
  void SpeakVoice(const std::string& controllerText, const std::string& pilotText);
  // The same on VoiceTick, independent of Voice.
  void SpeakVoiceTick(const std::string& controllerText, const std::string& pilotText);
  // The effects. PlayDong, PlayWarnLong and PlayWarnShort are dropped while the same
  // call is running; the clicks simply restart.
  void PlayDong();
  void PlayWarnLong();
  void PlayWarnShort();
  void PlayTick();
  void PlayTickBeginEnd();

  // Reads the recordings; once read, later calls do nothing. Until then every
  // recording is silence: a phrase or an effect asked for meanwhile is started and
  // ends at once, as on a machine without sound, so the game goes on the same.
  void ReadRecordings();
  bool RecordingsRead() const { return read_; }

  // OnDeactivate of Voice and VoiceTick: frees the phrase the sender played.
  void VoiceDeactivate(TStockAudioPlayer& sender);
  // OnError of every player: sound errors never disturb the game.
  void OnError(TStockAudioPlayer& sender, const std::string& message);

  int VoiceBusyCount() const { return voiceBusy_; }
  bool WarnLongReady() const { return warnLongReady_; }
  bool WarnShortReady() const { return warnShortReady_; }
  bool DongReady() const { return dongReady_; }

  // The item names a phrase is made of, in playing order: "empty", then the
  // controller's words, then the pilot's.
  static std::vector<std::string> PhraseWords(const std::string& controllerText, const std::string& pilotText);

  // The word lists' item names, by index, and their token orders.
  static const std::vector<std::string>& ControllerItemNames();
  static const std::vector<std::string>& PilotItemNames();
  static const std::vector<TSndToken>& ControllerTokens();
  static const std::vector<TSndToken>& PilotTokens();
  // The effects' recording names, in the order Dong, WarnShort, WarnLong,
  // TickBeginEnd, Tick.
  static const std::vector<std::string>& EffectNames();
  // Where a recording lives below the asset folder: sounds/controller/<item>.wav,
  // sounds/pilot/<item>.wav and sounds/effects/<name>.wav.
  static std::string ControllerFile(const std::string& itemName);
  static std::string PilotFile(const std::string& itemName);
  static std::string EffectFile(const std::string& name);

 private:
  // The players' events to this module.
  void Wire();
  void Speak(TStockAudioPlayer& player, int& busyCount, const std::string& controllerText,
             const std::string& pilotText);
  void PlayEffect(TStockAudioPlayer& player, bool* ready);

  // Empty with findFolder_: Platform::FindAssetFolder() at the reading.
  std::string assetFolder_;
  bool findFolder_ = false;
  bool read_ = false;
  int voiceBusy_ = 0;
  int voiceTickBusy_ = 0;
  bool warnLongReady_ = true;
  bool warnShortReady_ = true;
  bool dongReady_ = true;
};
