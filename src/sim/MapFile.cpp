/*
 * Reads maps from plain text, writes them out again and turns them into playable radars. Read
 * feeds a TReader line by line, each line adding rows to one TMapData or numbered problems, and
 * CheckWhole then tests what needs the complete set. CreateNamed searches folders through
 * ListFolder and hands the data it finds to a TFileMap, which builds its scope from those rows.
 * Describe goes the other way, from a built radar to a TMapData that Write can print. One table of
 * airport kinds serves both directions.
 */
#include "sim/MapFile.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <typeinfo>

#include "platform/Files.h"
#include "platform/SafeFile.h"
#include "sim/Airport.h"
#include "sim/Dallas.h"
#include "sim/Denver.h"
#include "sim/FlightPlan.h"
#include "sim/NewYork.h"
#include "sim/Scenery.h"
#include "sim/Washington.h"

namespace {

// The airport classes a map may use, by the name a map file gives them. They differ
// only in how the airport looks.
struct TAirportKind {
  const char* Name;
  // Describe compares this with the object's exact type. A dynamic_cast to TAirport would succeed
  // for the derived airports too and could not tell them apart.
  const std::type_info& Type;
  // The three cells are the approach cell, the runway and the VOR, in that order. They share one
  // type, so a swap would still compile.
  TAirport* (*Create)(TRadar*, const std::string&, TLocation, TLocation, TLocation);
};
// A new kind needs a row here, and the list spelled out in ReadAirport's message has to grow with
// it. The lambdas capture nothing, so they convert to the plain function pointer the table holds.
const TAirportKind AirportKinds[] = {
    {"plain", typeid(TAirport), &TAirport::Create<TAirport>},
    {"denver", typeid(TAirportDenver), [](TRadar* r, const std::string& n, TLocation a, TLocation c, TLocation v) {
       return static_cast<TAirport*>(TAirport::Create<TAirportDenver>(r, n, a, c, v));
     }},
    {"dallas", typeid(TAirportDallas), [](TRadar* r, const std::string& n, TLocation a, TLocation c, TLocation v) {
       return static_cast<TAirport*>(TAirport::Create<TAirportDallas>(r, n, a, c, v));
     }},
    {"fort-worth", typeid(TAirportFortWorth),
     [](TRadar* r, const std::string& n, TLocation a, TLocation c, TLocation v) {
       return static_cast<TAirport*>(TAirport::Create<TAirportFortWorth>(r, n, a, c, v));
     }},
    {"new-york", typeid(TAirportNewYork), [](TRadar* r, const std::string& n, TLocation a, TLocation c, TLocation v) {
       return static_cast<TAirport*>(TAirport::Create<TAirportNewYork>(r, n, a, c, v));
     }},
    {"logan", typeid(TAirportLogan), [](TRadar* r, const std::string& n, TLocation a, TLocation c, TLocation v) {
       return static_cast<TAirport*>(TAirport::Create<TAirportLogan>(r, n, a, c, v));
     }},
    {"washington", typeid(TAirportWashington),
     [](TRadar* r, const std::string& n, TLocation a, TLocation c, TLocation v) {
       return static_cast<TAirport*>(TAirport::Create<TAirportWashington>(r, n, a, c, v));
     }},
};

// The pointer leads into the static table. An unknown name gives nullptr, which ReadAirport
// reports and BuildMap skips.
const TAirportKind* AirportKindNamed(const std::string& name) {
  for (const TAirportKind& k : AirportKinds)
    if (name == k.Name) return &k;
  return nullptr;
}

// Describe, BuildMap and the message in ReadLine repeat these words, so a new landmark has to be
// added there too.
const char* const LandmarkKinds[] = {"radar-dish", "white-house", "capitol"};

// Headings as a map maker writes them, in the grid's order (0 north, clockwise).
const char* const HeadingNames[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

constexpr int GridLast = 20;  // the scope's grid points run 0..20 both ways
constexpr std::size_t MaxNameLength = 24;

// Splits at runs of blanks and tabs; a blank line gives an empty list. Map and level names may
// contain blanks, so ReadLine cuts those from the line itself.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// Compares with the ASCII letters directly, whatever the locale. The callers ask for at least two
// letters, so CheckWhole can index the first letter of a stored code.
bool IsCapitals(const std::string& s, std::size_t least, std::size_t most) {
  if (s.size() < least || s.size() > most) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A whole number of at most two digits.
bool ParseSmall(const std::string& s, int& value) {
  // The two-digit cap rules out overflow, and since no sign is accepted the result lies in 0..99.
  if (s.empty() || s.size() > 2) return false;
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    // "17" builds up as 0, 1, 17. A refusal at a later character leaves the value half built, so
    // callers use it only after true.
    value = value * 10 + (c - '0');
  }
  return true;
}

// "x,y" in whole grid points.
bool ParseCell(const std::string& s, TLocation& cell) {
  const std::size_t comma = s.find(',');
  if (comma == std::string::npos) return false;
  int x = 0, y = 0;
  if (!ParseSmall(s.substr(0, comma), x) || !ParseSmall(s.substr(comma + 1), y)) return false;
  cell = TLocation{x, y};
  return true;
}

bool InGrid(TLocation c) { return c.x >= 0 && c.x <= GridLast && c.y >= 0 && c.y <= GridLast; }

// Also true for some points beyond the grid, such as 0,25, so it is used together with InGrid.
bool OnEdge(TLocation c) { return c.x == 0 || c.y == 0 || c.x == GridLast || c.y == GridLast; }

std::string CellText(TLocation c) { return std::to_string(c.x) + "," + std::to_string(c.y); }

// A cell position with at most one decimal, "17.5", in tenths.
bool ParseTenths(const std::string& s, std::int32_t& tenths) {
  const std::size_t dot = s.find('.');
  int whole = 0, fraction = 0;
  // Without a dot, substr takes the entire string: "17" becomes 170 tenths and "17.5" becomes 175.
  // ".5" fails here because its whole part is empty.
  if (!ParseSmall(s.substr(0, dot), whole)) return false;
  if (dot != std::string::npos) {
    const std::string f = s.substr(dot + 1);
    if (f.size() != 1 || f[0] < '0' || f[0] > '9') return false;
    fraction = f[0] - '0';
  }
  tenths = whole * 10 + fraction;
  return true;
}

bool ParseFraction(const std::string& s, std::int32_t& x10, std::int32_t& y10) {
  const std::size_t comma = s.find(',');
  return comma != std::string::npos && ParseTenths(s.substr(0, comma), x10) && ParseTenths(s.substr(comma + 1), y10);
}

// The reverse of ParseTenths for values from zero up: 175 gives "17.5", and 170 gives "17" without
// a decimal.
std::string TenthsText(std::int32_t tenths) {
  std::string s = std::to_string(tenths / 10);
  if (tenths % 10) s += "." + std::to_string(tenths % 10);
  return s;
}

// Gathers the rows and problems of one text. A faulty line does not stop the reading, so one pass
// can report many mistakes.
class TReader {
 public:
  TMapReading Result;

  void Problem(int line, const std::string& text) { Result.Problems.push_back({line, text}); }

  void ReadLine(int line, const std::string& raw) {
    // Taking the bytes as unsigned keeps values from 128 up from looking like negative control
    // codes, so they may stand in a comment. The comment part is checked too, and the first bad
    // byte ends the line.
    for (unsigned char c : raw)
      if ((c < 32 && c != '\t') || c == 127) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", c);
        Problem(line, std::string("this line holds a byte that is not text (") + hex +
                          "); a map file is plain text written in an editor");
        return;
      }
    // A # starts a comment wherever it stands, so a map's name cannot contain one. Without a # the
    // whole line is kept.
    const std::string text = raw.substr(0, raw.find('#'));
    const std::vector<std::string> w = Words(text);
    if (w.empty()) return;
    const std::string& key = w[0];
    TMapData& m = Result.Map;
    if (key == "map") {
      // The key is the line's first word, so the first "map" found is the key, even if the name
      // contains it again. Trim keeps the blanks inside a name.
      const std::string name = Trim(text.substr(text.find("map") + 3));
      if (mapLine_) {
        Problem(line, "the map is named twice (first on line " + std::to_string(mapLine_) + ")");
      } else if (name.empty()) {
        Problem(line, "the map line names no map: write  map Your City");
      } else if (name.size() > MaxNameLength) {
        Problem(line, "the map's name is longer than " + std::to_string(MaxNameLength) + " characters");
      } else if (!std::all_of(name.begin(), name.end(), [](unsigned char c) { return c >= 32 && c < 127; })) {
        Problem(line, "the map's name may hold only plain letters, digits, blanks and punctuation");
      } else {
        m.Name = name;
        m.NameLine = line;
      }
      // Set even when the name was refused, so that CheckWhole does not also report a missing name
      // and a second map line still counts as a repeat.
      if (!mapLine_) mapLine_ = line;
    } else if (key == "levels") {
      if (levelsLine_) Problem(line, "the job levels are listed twice (first on line " + std::to_string(levelsLine_) + ")");
      levelsLine_ = line;
      std::string rest = text.substr(text.find("levels") + 6);
      std::size_t start = 0;
      // Cuts at commas because Prime Time contains a blank. For " Trainee, Prime Time" the first
      // comma is at 8 and start moves to 9; the next search finds none, takes the end at 20, and
      // start becomes 21, which ends the loop.
      while (start <= rest.size()) {
        std::size_t comma = rest.find(',', start);
        if (comma == std::string::npos) comma = rest.size();
        const std::string level = Trim(rest.substr(start, comma - start));
        start = comma + 1;
        // Doubled or trailing commas leave empty pieces, which are passed over without a report.
        if (level.empty()) continue;
        const bool known = std::any_of(std::begin(MapFile::LevelNames), std::end(MapFile::LevelNames),
                                       [&](const char* n) { return level == n; });
        if (!known) {
          Problem(line, "\"" + level + "\" is no job level; the levels are Trainee, Graveyard, Afternoon, Morning "
                                       "and Prime Time, separated by commas");
        } else if (std::find(m.Levels.begin(), m.Levels.end(), level) != m.Levels.end()) {
          Problem(line, "the job level " + level + " is listed twice");
        } else {
          m.Levels.push_back(level);
        }
      }
    } else if (key == "mountain") {
      TLocation c;
      if (w.size() != 2 || !ParseCell(w[1], c)) return Problem(line, "write a mountain as  mountain X,Y");
      if (!InGrid(c)) return Problem(line, "the mountain at " + CellText(c) + " is off the scope (0..20 each way)");
      m.Mountains.push_back({c, line});
    } else if (key == "fix") {
      TLocation c;
      if (w.size() != 3 || !ParseCell(w[2], c)) return Problem(line, "write an exit fix as  fix CODE X,Y");
      // A fix with a bad code is dropped, unlike one in the wrong place, so that the letter checks
      // see only codes made of capitals.
      if (!IsCapitals(w[1], 2, 3))
        return Problem(line, "the exit fix's code \"" + w[1] + "\" must be 2 or 3 capital letters");
      // Kept even when off the edge, so that its letter still counts.
      if (!InGrid(c) || !OnEdge(c))
        Problem(line, "the exit fix " + w[1] + " at " + CellText(c) +
                          " is not on the edge of the scope: put it in column 0 or 20 or in row 0 or 20");
      m.Fixes.push_back({w[1], c, line});
    } else if (key == "airport") {
      ReadAirport(line, w);
    } else if (key == "plan") {
      ReadPlan(line, w);
    } else if (key == "landmark") {
      TMapData::TLandmark l;
      l.Line = line;
      if (w.size() != 3 || !ParseFraction(w[2], l.X10, l.Y10))
        return Problem(line, "write a landmark as  landmark KIND X,Y  (X and Y in cells, one decimal at most)");
      if (std::none_of(std::begin(LandmarkKinds), std::end(LandmarkKinds), [&](const char* k) { return w[1] == k; }))
        return Problem(line, "\"" + w[1] + "\" is no landmark; the landmarks are radar-dish, white-house and capitol");
      if (l.X10 > GridLast * 10 || l.Y10 > GridLast * 10)
        return Problem(line, "the landmark is off the scope (0..20 each way)");
      l.Kind = w[1];
      m.Landmarks.push_back(l);
    } else if (key == "route") {
      TMapData::TRoute r;
      r.Line = line;
      if (w.size() != 3 || !ParseCell(w[1], r.From) || !ParseCell(w[2], r.To))
        return Problem(line, "write a route line as  route X,Y X,Y");
      if (!InGrid(r.From) || !InGrid(r.To)) return Problem(line, "the route line leaves the scope (0..20 each way)");
      // From 0,17 to 6,11 both distances are 6, a diagonal; from 0,17 to 6,10 they are 6 and 7,
      // which is refused.
      const int dx = std::abs(r.To.x - r.From.x), dy = std::abs(r.To.y - r.From.y);
      if (dx == 0 && dy == 0) return Problem(line, "the route line starts where it ends");
      if (dx != 0 && dy != 0 && dx != dy)
        return Problem(line, "the route line from " + CellText(r.From) + " to " + CellText(r.To) +
                                 " is neither straight nor diagonal: its ends must share a row or a column, "
                                 "or lie as many rows apart as columns");
      m.Routes.push_back(r);
    } else {
      Problem(line, "\"" + key + "\" starts no line of a map: a line starts with map, levels, mountain, fix, "
                                 "airport, plan, landmark or route");
    }
  }

  void ReadAirport(int line, const std::vector<std::string>& w) {
    const char* usage = "write an airport as  airport CODE KIND at X,Y approach X,Y vor X,Y";
    if (w.size() != 9) return Problem(line, usage);
    TMapData::TAirportRow a;
    a.Line = line;
    a.Code = w[1];
    a.Kind = w[2];
    bool at = false, approach = false, vor = false;
    // The label and cell pairs may come in any order. Nine words leave exactly three pairs and
    // each flag lets its label through once, so after the loop all three cells are set.
    for (std::size_t i = 3; i + 1 < w.size(); i += 2) {
      TLocation c;
      if (!ParseCell(w[i + 1], c)) return Problem(line, usage);
      if (w[i] == "at" && !at) {
        at = true;
        a.Runway = c;
      } else if (w[i] == "approach" && !approach) {
        approach = true;
        a.Approach = c;
      } else if (w[i] == "vor" && !vor) {
        vor = true;
        a.Vor = c;
      } else {
        return Problem(line, usage);
      }
    }
    if (!IsCapitals(a.Code, 3, 3)) return Problem(line, "the airport's code \"" + a.Code + "\" must be 3 capital letters");
    if (!AirportKindNamed(a.Kind))
      return Problem(line, "\"" + a.Kind + "\" is no kind of airport; the kinds are plain, denver, dallas, fort-worth, "
                                           "new-york, logan and washington");
    if (!InGrid(a.Runway) || !InGrid(a.Approach) || !InGrid(a.Vor))
      return Problem(line, "the airport " + a.Code + " reaches off the scope (0..20 each way)");
    // The greater distance must be 1: all eight neighbours pass, diagonals included, while the
    // runway's own cell gives 0 and is reported. For 9,10 beside 8,10 the distances are 1 and 0.
    const int dx = std::abs(a.Approach.x - a.Runway.x), dy = std::abs(a.Approach.y - a.Runway.y);
    // Kept even when its approach is wrong, so that its letter still counts.
    if (std::max(dx, dy) != 1)
      Problem(line, "the approach cell " + CellText(a.Approach) + " of " + a.Code + " is not next to its airport at " +
                        CellText(a.Runway) + ": landing aircraft enter the airport from the approach cell");
    Result.Map.Airports.push_back(a);
  }

  void ReadPlan(int line, const std::vector<std::string>& w) {
    const char* usage = "write a flight plan as  plan CODE HEADING [hold] [left|right]  (HEADING: N, NE, E, SE, S, SW, W, NW)";
    if (w.size() < 3 || w.size() > 5) return Problem(line, usage);
    TMapData::TPlan p;
    p.Line = line;
    p.Code = w[1];
    if (!IsCapitals(p.Code, 2, 2))
      return Problem(line, "the flight plan's code \"" + p.Code + "\" must be 2 capital letters: where from, where to");
    const auto h = std::find(std::begin(HeadingNames), std::end(HeadingNames), w[2]);
    if (h == std::end(HeadingNames)) return Problem(line, usage);
    p.Heading = int(h - std::begin(HeadingNames));
    for (std::size_t i = 3; i < w.size(); ++i) {
      // The word hold has to come before its direction; "left hold" is refused. A direction alone
      // is accepted, as London's plan AL has it.
      if (w[i] == "hold" && !p.Hold && !p.HoldDirection) {
        p.Hold = 1;
      } else if ((w[i] == "left" || w[i] == "right") && !p.HoldDirection) {
        p.HoldDirection = w[i] == "left" ? tdLeft : tdRight;
      } else {
        return Problem(line, usage);
      }
    }
    if (p.Hold && !p.HoldDirection)
      return Problem(line, "the flight plan " + p.Code + " holds without a direction: write  hold left  or  hold right");
    Result.Map.Plans.push_back(p);
  }

  // The checks that need the whole file: letters, plans, mountains.
  void CheckWhole() {
    TMapData& m = Result.Map;
    const int top = mapLine_ ? mapLine_ : 1;
    if (!mapLine_) Problem(1, "the map has no name: its first line should be  map Your City");
    if (m.Fixes.empty()) Problem(top, "the map has no exit fix: aircraft need a fix on the scope's edge to come and go");
    if (m.Fixes.size() + m.Airports.size() > 26)
      Problem(top, "the map has more than 26 exit fixes and airports; each needs a letter of its own");
    struct TPlace {
      std::string Code, What;
      int Line;
    };
    // Keyed by the first letter of the code, which is how a plan names a place. Only the first
    // holder of a letter is stored, and later claimants are reported against it.
    std::map<char, TPlace> places;
    auto add = [&](const std::string& code, const std::string& what, int line) {
      const auto it = places.find(code[0]);
      if (it != places.end()) {
        Problem(line, "the " + what + " " + code + " has the letter " + code.substr(0, 1) + ", as the " +
                          it->second.What + " " + it->second.Code + " on line " + std::to_string(it->second.Line) +
                          " has: every exit fix and airport needs a letter of its own");
      } else {
        places[code[0]] = {code, what, line};
      }
    };
    // Fixes go first, so a clash between a fix and an airport is reported at the airport, even if
    // that comes earlier in the file.
    for (const auto& f : m.Fixes) add(f.Code, "exit fix", f.Line);
    for (const auto& a : m.Airports) add(a.Code, "airport", a.Line);
    for (const auto& p : m.Plans)
      for (int i = 0; i < 2; ++i)
        if (!places.count(p.Code[size_t(i)]))
          Problem(p.Line, "the flight plan " + p.Code + " goes " + (i ? "to " : "from ") + p.Code.substr(size_t(i), 1) +
                              ", but no exit fix or airport has that letter");
    for (const auto& mt : m.Mountains) {
      for (const auto& f : m.Fixes)
        if (SameLocation(f.Cell, mt.Cell))
          Problem(mt.Line, "the mountain at " + CellText(mt.Cell) + " stands on the exit fix " + f.Code);
      for (const auto& a : m.Airports)
        if (SameLocation(a.Runway, mt.Cell))
          Problem(mt.Line, "the mountain at " + CellText(mt.Cell) + " stands on the airport " + a.Code);
    }
    // The whole-file problems were added after the others. Sorting restores file order, and a
    // stable sort keeps problems of one line in the order they were found.
    std::stable_sort(Result.Problems.begin(), Result.Problems.end(),
                     [](const TMapProblem& a, const TMapProblem& b) { return a.Line < b.Line; });
  }

 private:
  // Zero means not met yet, which works because Read numbers lines from 1.
  int mapLine_ = 0, levelsLine_ = 0;
};

}  // namespace

namespace MapFile {

const char* const LevelNames[5] = {"Trainee", "Graveyard", "Afternoon", "Morning", "Prime Time"};

TMapReading Read(const std::string& text) {
  TReader reader;
  if (text.size() > MaxBytes) {
    reader.Problem(1, "the file is larger than " + std::to_string(MaxBytes >> 10) + " KiB: it is no map");
    return reader.Result;
  }
  // Returning here gives an empty file one message instead of several. A file of comments alone
  // passes, and CheckWhole reports the missing name and fixes.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    reader.Problem(1, "the file is empty: a map names itself, its exit fixes, airports and flight plans");
    return reader.Result;
  }
  int line = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack a newline. If the text ends with one, start reaches the size and no
    // extra line is read.
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(start, end - start);
    // Drops the carriage return of a CRLF ending, which ReadLine would otherwise report as a byte
    // that is not text.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    reader.ReadLine(++line, l);
    start = end + 1;
  }
  reader.CheckWhole();
  return reader.Result;
}

TMapReading ReadFile(const std::string& path) {
  std::string text;
  try {
    text = Platform::ReadFileAtMost(path, MaxBytes);
  } catch (const std::exception& e) {
    TMapReading r;
    // Too large or unreadable: said by the reader of files in its own words.
    const bool large = Platform::FileExists(path) && !Platform::IsFolder(path) && Platform::CanRead(path);
    r.Problems.push_back(
        {1, large ? "the file is larger than " + std::to_string(MaxBytes >> 10) + " KiB: it is no map" : e.what()});
    return r;
  }
  return Read(text);
}

std::string FormatProblems(const std::string& source, const TMapReading& reading) {
  std::string out;
  for (const TMapProblem& p : reading.Problems) out += source + ":" + std::to_string(p.Line) + ": " + p.Text + "\n";
  return out;
}

// Prints rows in the form ReadLine expects, grouped by kind. A TMapData does not hold a file's
// comments or the order of its sections, so these are not kept.
std::string Write(const TMapData& m) {
  std::string out = "# " + m.Name + ": a map of the game (docs/maps.md tells how to write one)\n";
  out += "map " + m.Name + "\n";
  if (!m.Levels.empty()) {
    out += "levels ";
    for (std::size_t i = 0; i < m.Levels.size(); ++i) out += (i ? ", " : "") + m.Levels[i];
    out += "\n";
  }
  auto section = [&out](const char* title, bool any) {
    if (any) out += std::string("\n# ") + title + "\n";
  };
  section("Mountains", !m.Mountains.empty());
  for (const auto& mt : m.Mountains) out += "mountain " + CellText(mt.Cell) + "\n";
  section("Exit fixes on the scope's edge", !m.Fixes.empty());
  for (const auto& f : m.Fixes) out += "fix " + f.Code + " " + CellText(f.Cell) + "\n";
  section("Airports: kind, runway, the cell landings come from, the VOR", !m.Airports.empty());
  for (const auto& a : m.Airports)
    out += "airport " + a.Code + " " + a.Kind + " at " + CellText(a.Runway) + " approach " + CellText(a.Approach) +
           " vor " + CellText(a.Vor) + "\n";
  section("Flight plans, in the order the traffic schedule takes them", !m.Plans.empty());
  for (const auto& p : m.Plans) {
    out += "plan " + p.Code + " " + HeadingNames[p.Heading & 7];
    // The hold is written before its direction because ReadPlan refuses the other order.
    if (p.Hold) out += " hold";
    if (p.HoldDirection == tdLeft) out += " left";
    if (p.HoldDirection == tdRight) out += " right";
    out += "\n";
  }
  section("Landmarks", !m.Landmarks.empty());
  for (const auto& l : m.Landmarks)
    out += "landmark " + l.Kind + " " + TenthsText(l.X10) + "," + TenthsText(l.Y10) + "\n";
  section("Route lines", !m.Routes.empty());
  for (const auto& r : m.Routes) out += "route " + CellText(r.From) + " " + CellText(r.To) + "\n";
  return out;
}

TMapData Describe(const TRadar& radar, std::vector<TMapData::TRoute> routes, std::vector<std::string> levels) {
  TMapData m;
  m.Name = radar.MapName;
  m.Levels = std::move(levels);
  m.Routes = std::move(routes);
  auto cell = [&radar](TLocation p) { return TLocation{p.x / radar.CellWidth, p.y / radar.CellHeight}; };
  // Multiplying first keeps the fraction: with cells 20 pixels wide, 350 pixels give 175 tenths,
  // while dividing first would give 170.
  auto tenths = [](std::int32_t pixels, std::int32_t size) { return pixels * 10 / size; };
  for (std::size_t i = 0; i < radar.Objects.size(); ++i) {
    const TRoot* o = radar.Objects[i].get();
    if (auto* c = dynamic_cast<const TCity*>(o)) {
      m.Fixes.push_back({c->CityName, cell(c->Location), 0});
    } else if (dynamic_cast<const TMountain*>(o)) {
      m.Mountains.push_back({cell(o->Location), 0});
    } else if (auto* a = dynamic_cast<const TAirport*>(o)) {
      TMapData::TAirportRow row;
      for (const TAirportKind& k : AirportKinds)
        if (typeid(*a) == k.Type) row.Kind = k.Name;
      row.Code = a->AirportName;
      row.Runway = cell(a->Location);
      row.Approach = cell(a->ApproachPoint);
      // Its VOR follows it in the list.
      if (i + 1 < radar.Objects.size()) row.Vor = cell(radar.Objects[i + 1]->Location);
      m.Airports.push_back(row);
    } else if (dynamic_cast<const TVor*>(o)) {
      // Made by its airport.
    } else {
      const char* kind = dynamic_cast<const TRadarDish*>(o)    ? "radar-dish"
                         : dynamic_cast<const TWhiteHouse*>(o) ? "white-house"
                         : dynamic_cast<const TCapitol*>(o)    ? "capitol"
                                                               : "";
      m.Landmarks.push_back({kind, tenths(o->Location.x, radar.CellWidth), tenths(o->Location.y, radar.CellHeight), 0});
    }
  }
  // SpawnRandomAirplane moves each plan it draws to the end of this list, so only a radar that has
  // drawn no traffic yet gives the map's own order.
  for (const auto& p : radar.FlightPlans) m.Plans.push_back({p->Code, p->InitialHeading, p->Hold, p->HoldDirection, 0});
  return m;
}

std::vector<TListed> ListFolder(const std::string& folder) {
  std::vector<TListed> maps;
  const Platform::TFolderListing listing = Platform::ListFolder(folder);
  std::vector<std::string> files = listing.Files;
  std::sort(files.begin(), files.end());
  const std::string ext = Extension;
  for (const std::string& f : files) {
    // Skips names that do not end in the extension, compared case by case, and a name that is
    // nothing but the extension.
    if (f.size() <= ext.size() || f.compare(f.size() - ext.size(), ext.size(), ext) != 0) continue;
    const std::string path = folder + "/" + f;
    const TMapReading r = ReadFile(path);
    if (r.Playable()) maps.push_back({path, r.Map.Name});
  }
  return maps;
}

// Folders are searched in the order given and files in sorted order, so the first playable map of
// that name wins; nullptr means none was found.
std::unique_ptr<TRadar> CreateNamed(const std::string& name, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    for (const TListed& m : ListFolder(folder)) {
      if (m.Name != name) continue;
      // ListFolder keeps only path and name, so the file is read again, and tested again because
      // it may have changed in between. If it no longer passes, the search goes on.
      TMapReading reading = ReadFile(m.Path);
      if (reading.Playable()) return TFileMap::Create(std::make_shared<const TMapData>(std::move(reading.Map)));
    }
  }
  return nullptr;
}

}  // namespace MapFile

std::unique_ptr<TRadar> TFileMap::Create(std::shared_ptr<const TMapData> map) {
  std::unique_ptr<TRadar> r(new TFileMap(std::move(map)));
  // A separate step after construction: virtual calls made while a base class is being constructed
  // do not reach TFileMap's overrides, but on the finished object they do.
  r->Construct();
  return r;
}

void TFileMap::BuildMap() {
  const TMapData& m = *map_;
  MapName = m.Name;
  for (const auto& mt : m.Mountains) AddMountain(mt.Cell);
  for (const auto& f : m.Fixes) AddCity(f.Cell, f.Code);
  for (const auto& a : m.Airports)
    if (const TAirportKind* k = AirportKindNamed(a.Kind)) k->Create(this, a.Code, a.Approach, a.Runway, a.Vor);
  // Plans must follow the fixes and airports: the TFlightPlan constructor looks up both letters
  // and computes the route length at once, so a plan added earlier would be left without its ends.
  // The rows keep their order, which the traffic schedule depends on.
  for (const auto& p : m.Plans) AddFlightPlan(p.Code, THeading(p.Heading), std::uint8_t(p.Hold), std::uint8_t(p.HoldDirection));
  // Tenths of a cell give whole pixels: placed as AddRadarDish and the others place
  // them, without a detour through a fraction that binary cannot hold.
  for (const auto& l : m.Landmarks) {
    const TLocation at{l.X10 * CellWidth / 10, l.Y10 * CellHeight / 10};
    if (l.Kind == "radar-dish") AddObject(std::make_unique<TRadarDish>(this, at));
    if (l.Kind == "white-house") AddObject(std::make_unique<TWhiteHouse>(this, at));
    if (l.Kind == "capitol") AddObject(std::make_unique<TCapitol>(this, at));
  }
}

void TFileMap::DrawRoutes() {
  // Reads the routes from the shared map data, so map_ has to outlive BuildMap.
  for (const auto& r : map_->Routes) DrawRouteLine(r.From, r.To);
}
