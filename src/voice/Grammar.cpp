#include "voice/Voice.h"

#include <cctype>
#include <iterator>
#include <sstream>

#include "base/Phonetic.h"

namespace voice {

namespace {

const char* const Digits[10] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

// The airlines as the radio says them, by the code the call sign starts with.
struct TAirline {
  const char* Code;
  const char* Words;
};
const TAirline Airlines[] = {{"DL", "delta"}, {"UN", "united"}, {"AM", "american"},
                             {"AF", "air france"}, {"N", "november"}};

const char* const Levels[6] = {"", "one thousand", "two thousand", "three thousand", "four thousand",
                               "five thousand"};

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) {
    for (char& c : w) c = char(std::tolower(static_cast<unsigned char>(c)));
    out.push_back(w);
  }
  return out;
}

// The verb the clearance text puts before a level, from where the aircraft is now.
const char* LevelVerb(const TScopeAircraft& a, int level) {
  if (a.AltitudeFeet < level * 1000) return "climb to";
  if (a.AltitudeFeet > level * 1000) return "descend to";
  return "maintain";
}

// Whether the keys can build this pair from the aircraft's state: "heading" only for
// the present heading (any other is a turn), no landing for an aircraft on the
// ground, and an aircraft below 1000 feet cleared to land takes no turn.
bool Reachable(const TScopeAircraft& a, TLateral lateral, int heading, int level) {
  if (lateral == latHead && heading != a.Heading) return false;
  if (level == 0 && !a.Airborne) return false;
  if (level > 5 || level < -1) return false;
  const int finalLevel = level >= 0 ? level : (a.Airborne ? a.TargetLevel : 1);
  if (a.Airborne && a.Level == 0 && finalLevel == 0) {
    if (lateral == latTurnLeft || lateral == latTurnRight || lateral == latHoldLeft || lateral == latHoldRight)
      return false;
    if (lateral == latKeep && (a.Holding || a.TurnDirection != 0)) return false;
  }
  return true;
}

// The US English model's phones, each also a word of the grammar's garbage loop:
// speech that is not a sentence of the scope is taken more cheaply by a run of
// phones than by the nearest sentence, and a hearing with a phone word in it is not
// acted on. How readily the recogniser gives up on a sentence for it is set by its
// word insertion penalty (sphinx/Decoder.cpp).
const char* const Phones[] = {"aa", "ae", "ah", "ao", "aw", "ay", "b",  "ch", "d",  "dh", "eh", "er", "ey",
                              "f",  "g",  "hh", "ih", "iy", "jh", "k",  "l",  "m",  "n",  "ng", "ow", "oy",
                              "p",  "r",  "s",  "sh", "t",  "th", "uh", "uw", "v",  "w",  "y",  "z",  "zh"};

// After an aircraft's name the loop is coarser: a few broad phones fit an unclear
// sentence less well than the full set would, so a sentence said less than clearly
// still wins over it, while talk that is no clearance at all still falls to it.
const char* const BroadPhones[] = {"aa", "iy", "uw", "eh", "er", "s", "t", "k", "n", "l", "m", "r"};

std::string PhoneWord(const char* phone) { return std::string("ph") + phone; }

std::string RuleName(const char* what, char letter) { return std::string("<") + what + "_" + letter + ">"; }

}  // namespace

std::string SpokenCallSign(const std::string& callSign) {
  std::string out;
  const std::size_t blank = callSign.find(' ');
  const std::string code = callSign.substr(0, blank);
  for (const TAirline& airline : Airlines)
    if (code == airline.Code) out = airline.Words;
  if (out.empty()) return "";
  if (blank == std::string::npos) return out;
  for (char c : callSign.substr(blank + 1)) {
    if (c < '0' || c > '9') return "";
    out += std::string(" ") + Digits[c - '0'];
  }
  return out;
}

std::string LetterWord(char letter) { return PhoneticWord(letter); }

std::string SpokenHeading(int heading) {
  const int degrees = heading == 0 ? 360 : heading * 45;
  return std::string(Digits[degrees / 100]) + " " + Digits[degrees / 10 % 10] + " " + Digits[degrees % 10];
}

std::string Grammar(const TScope& scope) {
  std::ostringstream g;
  g << "#JSGF V1.0;\ngrammar tarmivo;\n";
  g << "public <sentence> = <disregard>";
  for (const TScopeAircraft& a : scope) g << " | " << RuleName("to", a.Letter);
  g << " | <garbage>;\n<disregard> = disregard | cancel;\n<garbage> = <phone> <phones>;\n<phones> = <phone> [ <phones> ];\n<phone> =";
  for (const char* phone : Phones) g << (phone == Phones[0] ? " " : " | ") << PhoneWord(phone);
  g << ";\n<rest> = <broad> <broads>;\n<broads> = <broad> [ <broads> ];\n<broad> =";
  for (const char* phone : BroadPhones) g << (phone == BroadPhones[0] ? " " : " | ") << PhoneWord(phone);
  g << ";\n";
  for (const TScopeAircraft& a : scope) {
    const char L = a.Letter;
    g << RuleName("to", L) << " = " << RuleName("who", L) << " ( " << RuleName("what", L);
    if (a.Airborne) g << " | say heading and altitude";
    // A name followed by anything else is no sentence either.
    g << " | <disregard> | <rest> );\n";
    const std::string call = SpokenCallSign(a.CallSign);
    g << RuleName("who", L) << " = " << LetterWord(L);
    if (L == 'A') g << " | alpha";
    if (!call.empty()) g << " | " << call;
    g << ";\n";
    // The sideways choices the keys reach: a turn either way to any heading (the
    // present one is a full circle), the present heading, a hold either way.
    std::string turnTo;
    for (int h = 0; h < 8; ++h) turnTo += (h ? " | " : "") + SpokenHeading(h);
    g << RuleName("side", L) << " = turn ( left | right ) heading ( " << turnTo << " ) | heading "
      << SpokenHeading(a.Heading) << " | hold ( left | right ) at vor;\n";
    g << RuleName("level", L) << " = ";
    for (int level = 1; level <= 5; ++level)
      g << (level > 1 ? " | " : "") << LevelVerb(a, level) << " " << Levels[level] << " [ feet ]";
    g << ";\n";
    // Cleared to land, where the keys can build it with the sideways part said.
    const bool landAlone = Reachable(a, latKeep, 0, 0);
    const bool landAfterSide = a.Airborne && a.Level > 0;
    std::string land;
    if (landAfterSide)
      land = " | " + RuleName("side", L) + " cleared to land";
    else if (a.Airborne)
      land = " | heading " + SpokenHeading(a.Heading) + " cleared to land";
    if (a.Airborne && landAlone) land += " | cleared to land";
    g << RuleName("what", L) << " = " << RuleName("side", L) << " [ " << RuleName("level", L) << " ] | "
      << RuleName("level", L) << land << ";\n";
  }
  return g.str();
}

std::vector<std::string> Words() {
  std::vector<std::string> words(std::begin(Digits), std::end(Digits));
  for (char c = 'A'; c <= 'Z'; ++c) words.push_back(PhoneticWord(c));
  for (const char* phone : Phones) words.push_back(PhoneWord(phone));
  for (const char* w : {"alpha", "united", "american", "air", "france", "turn", "left", "right", "heading",
                        "hold", "at", "vor", "climb", "descend", "maintain", "to", "thousand", "feet",
                        "cleared", "land", "say", "and", "altitude", "disregard", "cancel"})
    words.push_back(w);
  return words;
}

std::vector<std::pair<std::string, std::string>> Pronunciations() {
  // The beacon said as a word (with or without its r) and letter by letter; the x-ray of the alphabet
  // without its hyphen, which JSGF words cannot hold.
  std::vector<std::pair<std::string, std::string>> out = {
      {"vor", "V AO R"}, {"vor", "V AO"}, {"vor", "V OW R"}, {"vor", "V IY OW AA R"}, {"xray", "EH K S R EY"}};
  for (const char* phone : Phones) {
    std::string upper = phone;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    out.emplace_back(PhoneWord(phone), upper);
  }
  return out;
}

bool Parse(const std::string& text, const TScope& scope, TIntent& intent) {
  const std::vector<std::string> w = Split(text);
  std::size_t i = 0;
  auto take = [&](const std::string& phrase) {
    const std::vector<std::string> p = Split(phrase);
    if (p.empty() || i + p.size() > w.size()) return false;
    for (std::size_t k = 0; k < p.size(); ++k)
      if (w[i + k] != p[k]) return false;
    i += p.size();
    return true;
  };
  auto takeHeading = [&](int& heading) {
    for (int h = 0; h < 8; ++h)
      if (take(SpokenHeading(h))) {
        heading = h;
        return true;
      }
    return false;
  };
  TIntent out;
  // A disregard or the report is the whole rest of the sentence.
  auto ending = [&](TIntent::TKind kind, bool fits) {
    out.Kind = kind;
    if (!fits || i != w.size()) return false;
    intent = out;
    return true;
  };
  auto disregard = [&] { return take("disregard") || take("cancel"); };
  if (disregard()) return ending(TIntent::kDisregard, true);
  // Who: the longest name that matches, so that "delta three seven seven" is the
  // call sign and not the letter D.
  const TScopeAircraft* who = nullptr;
  std::size_t after = 0;
  for (const TScopeAircraft& a : scope) {
    std::vector<std::string> names = {LetterWord(a.Letter), SpokenCallSign(a.CallSign)};
    if (a.Letter == 'A') names.push_back("alpha");
    for (const std::string& name : names) {
      i = 0;
      if (!name.empty() && take(name) && i > after) {
        after = i;
        who = &a;
      }
    }
  }
  if (!who) return false;
  i = after;
  out.Letter = who->Letter;
  if (take("say heading and altitude")) return ending(TIntent::kReport, who->Airborne);
  if (disregard()) return ending(TIntent::kDisregard, true);
  if (take("turn left heading")) {
    out.Lateral = latTurnLeft;
    if (!takeHeading(out.Heading)) return false;
  } else if (take("turn right heading")) {
    out.Lateral = latTurnRight;
    if (!takeHeading(out.Heading)) return false;
  } else if (take("heading")) {
    out.Lateral = latHead;
    if (!takeHeading(out.Heading)) return false;
  } else if (take("hold left at vor")) {
    out.Lateral = latHoldLeft;
  } else if (take("hold right at vor")) {
    out.Lateral = latHoldRight;
  }
  if (take("cleared to land")) {
    out.Level = 0;
  } else if (take("climb to") || take("descend to") || take("maintain")) {
    for (int level = 1; level <= 5 && out.Level < 0; ++level)
      if (take(Levels[level])) out.Level = level;
    if (out.Level < 0) return false;
    take("feet");
  }
  if (i != w.size() || (out.Lateral == latKeep && out.Level < 0)) return false;
  if (!Reachable(*who, out.Lateral, out.Heading, out.Level)) return false;
  intent = out;
  return true;
}

}  // namespace voice
