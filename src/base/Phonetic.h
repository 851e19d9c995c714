#pragma once
// The radio's phonetic alphabet, lower case: the recogniser's grammar hears an
// aircraft's letter by these words, and the training tells the player to say them.
// Header only, so the page's dictionary tool builds with the grammar alone.

// "bravo" for 'B' or 'b'; empty for anything but a letter.
inline const char* PhoneticWord(char letter) {
  static const char* const words[26] = {"alfa",   "bravo",   "charlie", "delta",  "echo",    "foxtrot", "golf",
                                        "hotel",  "india",   "juliet",  "kilo",   "lima",    "mike",    "november",
                                        "oscar",  "papa",    "quebec",  "romeo",  "sierra",  "tango",   "uniform",
                                        "victor", "whiskey", "xray",    "yankee", "zulu"};
  if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
  return letter >= 'A' && letter <= 'Z' ? words[letter - 'A'] : "";
}
