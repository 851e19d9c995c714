#pragma once
#include <optional>
#include <string>

struct TWindowOptions {
  std::optional<unsigned long long> seed;
  // Whole-number scale of the 650 x 560 picture (reduced when it does not fit the
  // display); 0 picks the largest sharp scale (Placement.h)
  // that leaves a tenth of the display free.
  int scale = 0;
  // Fill the screen, keeping the picture's proportions.
  bool fullscreen = false;
  // The volume keys change the game's own volume; the desktop's mixer is never opened.
  bool gameVolume = false;
  // The autopilot plays the career, menus included, for people to watch.
  bool autopilot = false;
  // A saved shift to replay at once.
  std::optional<std::string> replay;
  // A map file whose job levels to offer at once.
  std::optional<std::string> map;
  // Straight into the training shift; the first start offers it.
  bool training = false;
  bool offerTraining = false;
};

// Opens the game's window and runs it until it closes; returns the exit status
// (1 when there is no display).
int RunSdlWindow(const TWindowOptions& options);
