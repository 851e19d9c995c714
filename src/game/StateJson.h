#pragma once
// The game as one line of JSON: the headless driver's `state` answer and the page's
// window.tarmivo.state(), written here once so that both say the same.
#include <string>
#include <vector>

class TGame;

// messages: the message-box texts the front end showed since it last asked.
std::string GameStateJson(const TGame& game, const std::vector<std::string>& messages);
