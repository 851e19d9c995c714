#pragma once
// What a front end lends the game while a session runs. Every service has a safe
// stand-in when it is left empty, so a test or a tool gives only what it needs, and
// the session puts the services in place and takes them back: no front end installs
// a hook of its own.
#include <functional>
#include <memory>
#include <string>

#include "platform/AudioMixer.h"
#include "platform/AudioPlayer.h"

struct TPlatformServices {
  // A message box for the player; empty: the text goes to standard error.
  std::function<void(const std::string&)> ShowMessage;
  // Told the path of every file the game has saved (the browser keeps its files
  // only when told); empty: nothing.
  std::function<void(const std::string&)> FileSaved;
  // The sound output; empty: silence, each playback ending at once.
  std::unique_ptr<TAudioBackend> Audio;
  // The volume control the game turns; empty: a volume of the game's own, kept in
  // memory and heard nowhere.
  MixerFactory Mixer = nullptr;
  // A gamepad's rumble (milliseconds, strength 0 to 1); empty: none.
  std::function<void(int ms, double strength)> Rumble;
};

// Puts the services in place for as long as it lives, and the stand-ins back after.
class TPlatformScope {
 public:
  explicit TPlatformScope(TPlatformServices services);
  ~TPlatformScope();
  TPlatformScope(const TPlatformScope&) = delete;
  TPlatformScope& operator=(const TPlatformScope&) = delete;
};
