#pragma once
// Spoken clearances. The controller's sentences are the clearance texts the game
// already builds, addressed to an aircraft on the scope, so the language is tiny and
// known in advance: a grammar made from the aircraft on the scope constrains the
// recogniser, and what it heard becomes the player's own keys.
//
// The shape shared by every front end (the window, the script driver, the page):
//
//   TScope scope = ScopeOf(game);           // the aircraft a sentence may name
//   std::string jsgf = Grammar(scope);      // JSGF text, public rule <sentence>
//   // ...a recogniser (Recogniser.h) decodes an utterance under that grammar...
//   TUnderstood u = Understand(heard.Words, heard.Confidence, scope);
//   Carry(game, u);                         // keys through the game, or "SAY AGAIN"
//
// Words() lists every word a grammar can hold, lower case, for the recogniser's
// dictionary; Pronunciations() gives the few that its dictionary spells otherwise.
// Besides the sentences the grammar holds a loop of phone words ("phaa", "phb", ...)
// that takes whatever is no sentence of the scope; its words parse as nothing. A
// pocketsphinx recogniser runs it with the word penalty of sphinx/Decoder.cpp.
// Everything here is plain C++ with no system calls, built natively and by
// Emscripten alike.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class TGame;

namespace voice {

// What a sentence may name of one aircraft on the scope (airborne, or waiting on the
// ground for its take-off clearance).
struct TScopeAircraft {
  char Letter = 0;          // 'A'..'Z'
  std::string CallSign;     // as the game writes it: "DL 377", "AF 102", "N 561"
  int Heading = 0;          // 0..7, the present heading
  int AltitudeFeet = 0;
  int Level = 0;            // 0..5
  bool Airborne = true;     // false: waiting on the ground
  // The clearance in force, kept when a sentence leaves its part out.
  int TargetHeading = 0;
  int TargetLevel = 0;
  int TurnDirection = 0;    // 0 none, 1 left, 2 right
  bool Holding = false;
  int HoldDirection = 0;

  auto Tied() const {
    return std::tie(Letter, CallSign, Heading, AltitudeFeet, Level, Airborne, TargetHeading, TargetLevel,
                    TurnDirection, Holding, HoldDirection);
  }
  bool operator==(const TScopeAircraft& o) const { return Tied() == o.Tied(); }
};
using TScope = std::vector<TScopeAircraft>;

// The aircraft of the running shift a sentence may name, in letter order; empty
// outside a shift.
TScope ScopeOf(const TGame& game);

// The sideways part of a clearance, as its text says it.
enum TLateral {
  latKeep,       // not said: the one in force stays
  latHead,       // "heading 090": keep the present heading
  latTurnLeft,
  latTurnRight,
  latHoldLeft,
  latHoldRight,
};

// What a sentence asks for.
struct TIntent {
  enum TKind { kClearance, kReport, kDisregard } Kind = kClearance;
  char Letter = 0;         // the aircraft; 0 for a disregard said without one
  TLateral Lateral = latKeep;
  int Heading = 0;         // 0..7 with latHead, latTurnLeft, latTurnRight
  int Level = -1;          // -1 not said (the one in force stays), 0 to land, 1..5

  bool operator==(const TIntent& o) const {
    return std::tie(Kind, Letter, Lateral, Heading, Level) == std::tie(o.Kind, o.Letter, o.Lateral, o.Heading, o.Level);
  }
};

// The radio's words for a call sign: "DL 377" -> "delta three seven seven".
std::string SpokenCallSign(const std::string& callSign);
// The phonetic alphabet's word for a letter: 'B' -> "bravo".
std::string LetterWord(char letter);
// "two seven zero" for heading 6 ("three six zero" for 0).
std::string SpokenHeading(int heading);

// The JSGF grammar of every sentence that makes sense to the aircraft of the scope
// now: who (call sign or letter), then the sideways part and the level part in the
// clearance text's order (either or both), the report request, or a disregard; with
// or without "feet". Only headings and levels the arrow keys reach from the aircraft's
// state are in it. The same scope always gives the same text, so a caller rebuilds
// its recogniser's grammar only when the text changes.
std::string Grammar(const TScope& scope);

// Every word any grammar can hold, and the pronunciations (in the US English model's
// phones) of the words its dictionary lacks or spells otherwise.
std::vector<std::string> Words();
std::vector<std::pair<std::string, std::string>> Pronunciations();

// Words (lower case, blank separated) to what they ask of the scope; false when they
// name no aircraft of the scope or ask for something its keys cannot build.
bool Parse(const std::string& words, const TScope& scope, TIntent& intent);

// A sentence the recogniser is less sure of than this is not acted on.
constexpr double MinConfidence = 0.5;

// What the game makes of one utterance.
struct TUnderstood {
  std::string Heard;       // the words, or empty when nothing was heard
  bool Understood = false;
  TIntent Intent;
};
TUnderstood Understand(const std::string& words, double confidence, const TScope& scope);

// The status line's answer to a sentence the game will not act on.
constexpr const char* SayAgain = "SAY AGAIN";

// Carries out what was understood as the player's own keys through the game (a
// letter, the arrows, Enter; Shift with the letter for a report; Escape for a
// disregard), so the shift log records and replays it as typed keys. A sentence not
// understood, or one that no longer fits the scope, sends no key and puts "SAY AGAIN"
// on the status line. True when keys were sent.
bool Carry(TGame& game, const TUnderstood& understood);

}  // namespace voice
