/*
 * Keeps the main menu as one static table and answers two questions from it: which key a line
 * stands for, and where the pad's cursor may stop.
 */
#include "game/MainMenu.h"

#include <cstddef>

const std::array<TMainMenuLine, MainMenuLineCount>& MainMenuLines() {
  static const std::array<TMainMenuLine, MainMenuLineCount> lines = {{
      {'1', "1-5   skill level          ", 0, "1-5", "A NEW CAREER AT THAT SKILL", "Skill", false},
      {'R', " R    replay from disk     ", 1, "R", "REPLAY FROM DISK", "Replay", false},
      {'D', " D    play demo            ", 1, "D", "DEMO", "Demo", false},
      {'L', " L    load career from disk", 3, "L", "LOAD A CAREER", "Load career", false},
      // The training's line sits in the menu's gap, for a pad, which has no T.
      {'T', " T    training             ", 2, "T", "TRAINING: LEARN BY PLAYING", "Training", true},
      {0, "+-   volume %-4.4s         ", 4, "+ -", "VOLUME", "Volume", false},
      {'S', " S    sound %3s            ", 4, "S", "SOUND ON OR OFF", "Sound", false},
      {0, "", -1, "", "", "", false},
      {'X', " X    exit                 ", 3, "X", "EXIT", "Exit", false},
  }};
  return lines;
}

// Out-of-range lines give 0, the same answer as a line without a key, so a caller can pass on the
// -1 of a click beside the list.
char MainMenuLineKey(int line, bool padUsed) {
  if (line < 0 || line >= MainMenuLineCount) return 0;
  const TMainMenuLine& l = MainMenuLines()[std::size_t(line)];
  return l.PadOnly && !padUsed ? 0 : l.Key;
}

bool MainMenuPadStops(int line) { return MainMenuLineKey(line, true) != 0 || line == MainMenuVolumeLine; }
