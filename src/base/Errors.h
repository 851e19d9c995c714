#pragma once
// The game's errors: exceptions carrying the game's own message text. The window's
// event dispatch shows the text in a message box and play goes on.
#include <stdexcept>
#include <string>

class EGameError : public std::runtime_error {
 public:
  explicit EGameError(const std::string& message) : std::runtime_error(message) {}
};

// A value outside its range or an arithmetic overflow.
class ERangeError : public EGameError {
 public:
  ERangeError() : EGameError("Range check error") {}
};
