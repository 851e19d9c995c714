#pragma once
// The game as one line of JSON: the headless driver's `state` answer and the page's
// window.tarmivo.state(), written here once so that both say the same.
#include <optional>
#include <string>
#include <vector>

class TGame;

// What the state says of spoken clearances: whether voice is on, whether the talk key
// is held, the words of the last sentence the game acted on (empty when it did not
// understand it) and whether it did; the milliseconds from the release of the talk key
// to the sentence carried out, when the front end timed one.
struct TVoiceState {
  bool On = false;
  bool Listening = false;
  std::string Heard;
  bool Understood = false;
  std::optional<double> LatencyMs;
};

// messages: the message-box texts the front end showed since it last asked.
std::string GameStateJson(const TGame& game, const std::vector<std::string>& messages,
                          const TVoiceState& voice = {});
