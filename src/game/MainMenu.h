#pragma once
// The main menu's lines, said once: what each line shows, the key it stands for and
// what the help says of it. The drawing, the mouse, the pad's cursor and the help
// all read this table, so a line added here reaches every one of them.
#include <array>

struct TMainMenuLine {
  // The key the line stands for; 0 for none. The skill line stands for '1' (a pad
  // picks the grade beside it); the volume line has no single key (a pad steps it
  // left and right).
  char Key;
  // The text as drawn, 27 characters so that the centred lines start at one x; the
  // volume and sound lines are formats for their value.
  const char* Label;
  // The help's row this line belongs to (lines sharing a row are listed together),
  // its keys and its words; -1 for no row.
  int HelpRow;
  const char* HelpKeys;
  const char* HelpText;
  // What a button for the line is called (the page's touch buttons): the skill line's
  // name goes before each level, the volume line's before "down" and "up".
  const char* Name;
  // Drawn and taken only once a pad is in use: the keyboard's menu keeps its gap.
  bool PadOnly;
};

constexpr int MainMenuLineCount = 9;
constexpr int MainMenuSkillLine = 0, MainMenuVolumeLine = 5;

const std::array<TMainMenuLine, MainMenuLineCount>& MainMenuLines();

// The key a click on the line presses, 0 for none; a pad-only line takes clicks too
// once it is shown.
char MainMenuLineKey(int line, bool padUsed);
// Whether the pad's cursor stops on the line: one with a key, or the volume line.
bool MainMenuPadStops(int line);
