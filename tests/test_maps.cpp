/*
 * Builds each map except Atlanta and compares its object list and flight-plan table, entry by
 * entry, with tables written out here; Atlanta joins only the test that goes through the registry.
 * The two Expect helpers do the comparing: they walk the radar's Objects and FlightPlans in order,
 * so both position and repeats in a list count. Positions are given in cells of 30 by 20 and
 * scaled when compared. The remaining tests use finished maps to check letter lookup, aircraft
 * classes, route lengths and the dots of the drawn routes. A MessageLog has to exist before a map
 * is built, or boxes shown during building would be missed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "sim/MapRegistry.h"
#include "sim/Atlanta.h"
#include "sim/Dallas.h"
#include "sim/Denver.h"
#include "sim/London.h"
#include "sim/NewYork.h"
#include "sim/Washington.h"
#include "sim/Airplane.h"
#include "sim/Airport.h"
#include "sim/Scenery.h"
#include "platform/Platform.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"
#include "support/Pictures.h"

namespace {

// One entry of a map's object list: its class, the name it shows (exit fix and airport
// codes, the VOR's letter, empty for scenery) and its position in cells.
struct ObjectRow {
  // Class has to be the object's exact class as ClassOf spells it, so a plain TAirport row does
  // not accept a TAirportDenver.
  const char* Class;
  const char* Name;
  // Fractions are allowed: the dish at 17.5, 9.5 stands at 525, 190 once scaled by 30 and 20.
  double X, Y;
};

// One row of a flight-plan table, with the full names of the places its letters stand for.
struct PlanRow {
  // The code is the first letter of From followed by the first letter of To, so Dallas's "LA" is
  // the plan from LA to ATL and not a place.
  const char* Code;
  const char* From;
  const char* To;
  // In the tables a heading runs from 0 to 7 in eighths of a turn. Denver's LW goes from x 0 to x
  // 20 along y 15 with 2, WL comes back with 6, and CE goes from y 0 to y 20 with 4. Hold is a
  // flag of 0 or 1. HoldDirection is 0, 1 or 2 and may be set while Hold is 0, as in London's AL.
  int Heading, Hold, HoldDirection;
};

// Compares the dynamic type exactly, where a dynamic_cast would also accept a base class: an
// airport of class TAirportDallas must not pass as TAirport. A new class that appears in a map
// table needs an entry here, or its objects come back as "unknown" with the compiler's own type
// name and the comparison fails.
std::string ClassOf(const TRoot& o) {
  // type_info cannot be copied, so the list keeps addresses; the objects behind them last until
  // the program ends.
  static const std::vector<std::pair<const std::type_info*, const char*>> classes = {
      {&typeid(TCity), "TCity"},
      {&typeid(TVor), "TVor"},
      {&typeid(TMountain), "TMountain"},
      {&typeid(TRadarDish), "TRadarDish"},
      {&typeid(TWhiteHouse), "TWhiteHouse"},
      {&typeid(TCapitol), "TCapitol"},
      {&typeid(TAirport), "TAirport"},
      {&typeid(TAirportDenver), "TAirportDenver"},
      {&typeid(TAirportDallas), "TAirportDallas"},
      {&typeid(TAirportFortWorth), "TAirportFortWorth"},
      {&typeid(TAirportNewYork), "TAirportNewYork"},
      {&typeid(TAirportLogan), "TAirportLogan"},
      {&typeid(TAirportWashington), "TAirportWashington"},
  };
  for (const auto& c : classes)
    if (typeid(o) == *c.first) return c.second;
  return std::string("unknown ") + typeid(o).name();
}

// Gives cities and airports their full code, since their Name holds just the first letter ("FTW"
// has Name "F"). A VOR or a piece of scenery falls through to Name. Null becomes "(none)", so a
// plan with an unresolved end fails its comparison with a readable text and does not crash.
std::string ShownName(const TRoot* o) {
  if (!o) return "(none)";
  if (auto* c = dynamic_cast<const TCity*>(o)) return c->CityName;
  if (auto* a = dynamic_cast<const TAirport*>(o)) return a->AirportName;
  return o->Name;
}

// Collects the message boxes shown while it lives.
struct MessageLog {
  std::vector<std::string> Messages;
  MessageLog() {
    // The handler captures this object's address, so a log must stay where it was made and must
    // not be copied or moved while it is collecting.
    Platform::SetMessageHandler([this](const std::string& m) { Messages.push_back(m); });
  }
  // Removes the handler before Messages is destroyed; a later message box would otherwise write
  // into a dead object. It sets nullptr and not an earlier handler, so logs are used one after
  // another and not nested.
  ~MessageLog() { Platform::SetMessageHandler(nullptr); }
};

// Checks class, shown name, scaled position and lookup letter of each object against the row with
// the same index. An object inserted in the middle of a map therefore makes the rows after it fail
// too.
void ExpectObjects(const TRadar& radar, const std::vector<ObjectRow>& expected) {
  // A fatal check returns from this helper only, and the calling test goes on to its flight plans.
  // It has to come first because the loop indexes Objects by the size of the expected list.
  ASSERT_EQ(radar.Objects.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const TRoot& o = *radar.Objects[i];
    const ObjectRow& e = expected[i];
    SCOPED_TRACE("object " + std::to_string(i) + " " + e.Class + " " + e.Name);
    EXPECT_EQ(ClassOf(o), e.Class);
    EXPECT_EQ(ShownName(&o), e.Name);
    // Scales the cell to a position and cuts off any fraction: Washington's TWhiteHouse at 15.5,
    // 10 must be at 465, 200.
    EXPECT_EQ(o.Location.x, std::int32_t(std::trunc(30 * e.X)));
    EXPECT_EQ(o.Location.y, std::int32_t(std::trunc(20 * e.Y)));
    // Places are looked up by their first letter; scenery has no name.
    EXPECT_EQ(o.Name, std::string(e.Name).substr(0, 1));
  }
}

// Compares plan tables by position, so two rows with the same code are checked separately. The
// ends are compared by full name, which also proves that the code's letters were resolved to the
// right places: a D that led to the VOR would show "D" where "DNV" is wanted.
void ExpectPlans(const TRadar& radar, const std::vector<PlanRow>& expected) {
  ASSERT_EQ(radar.FlightPlans.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const TFlightPlan& p = *radar.FlightPlans[i];
    const PlanRow& e = expected[i];
    // Rows count from 1 in the failure text, while the index counts from 0.
    SCOPED_TRACE("row " + std::to_string(i + 1) + " " + e.Code);
    EXPECT_EQ(p.Code, e.Code);
    EXPECT_EQ(ShownName(p.Origin), e.From);
    EXPECT_EQ(ShownName(p.Destination), e.To);
    // The casts let the fields compare with the table's ints and print as numbers whatever type
    // they are stored in.
    EXPECT_EQ(int(p.InitialHeading), e.Heading);
    EXPECT_EQ(int(p.Hold), e.Hold);
    EXPECT_EQ(int(p.HoldDirection), e.HoldDirection);
  }
}

// Takes the log as a parameter so that the caller has to create it first, and so that it goes on
// collecting after the map is returned.
template <class TMap>
std::unique_ptr<TRadar> Build(MessageLog& log) {
  std::unique_ptr<TRadar> r = TRadar::CreateMap<TMap>();
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.Messages.empty()) << log.Messages.front();
  return r;
}

}  // namespace

TEST(DenverMap, ObjectsAndPlansFollowTheTables) {
  MessageLog log;
  auto radar = Build<TDenver>(log);
  EXPECT_EQ(radar->MapName, "Denver");
  std::vector<ObjectRow> objects;
  // The repeated points belong to the list: {1, 3} stands at indexes 3, 5 and 9, and {0, 2} at 2
  // and 6. Dropping them would shift the objects behind them.
  const int mountains[37][2] = {{1, 1},  {3, 1},  {0, 2},  {1, 3},  {2, 2},  {1, 3},  {0, 2},  {1, 5},
                                {3, 3},  {1, 3},  {2, 4},  {3, 5},  {4, 6},  {2, 6},  {0, 6},  {3, 7},
                                {1, 7},  {2, 8},  {3, 9},  {1, 9},  {3, 10}, {1, 11}, {0, 12}, {3, 12},
                                {1, 13}, {2, 14}, {4, 14}, {3, 15}, {4, 15}, {3, 16}, {1, 16}, {2, 17},
                                {0, 18}, {3, 19}, {1, 19}, {2, 20}, {0, 20}};
  // The mountains take indexes 0 to 36, before the cities. The casts are needed because a braced
  // list does not turn a variable int into a double by itself.
  for (const auto& m : mountains) objects.push_back({"TMountain", "", double(m[0]), double(m[1])});
  const std::vector<ObjectRow> rest = {
      {"TCity", "FTW", 15, 20},          {"TCity", "ELP", 10, 20}, {"TCity", "VGS", 5, 20},
      {"TCity", "LA", 0, 15},            {"TCity", "WSH", 20, 15}, {"TCity", "CAL", 10, 0},
      {"TCity", "MIN", 16, 0},           {"TCity", "NY", 20, 5},   {"TCity", "SEA", 0, 5},
      {"TAirportDenver", "DNV", 10, 7},  {"TVor", "D", 10, 15},    {"TRadarDish", "", 17.5, 9.5},
  };
  // With these 12 rows the map must hold 49 objects.
  objects.insert(objects.end(), rest.begin(), rest.end());
  ExpectObjects(*radar, objects);
  ExpectPlans(*radar, {
                          {"DF", "DNV", "FTW", 0, 0, 0}, {"DE", "DNV", "ELP", 0, 0, 0}, {"DV", "DNV", "VGS", 0, 0, 0},
                          {"DL", "DNV", "LA", 0, 0, 0},  {"DW", "DNV", "WSH", 0, 0, 0}, {"DC", "DNV", "CAL", 0, 0, 0},
                          {"DM", "DNV", "MIN", 0, 0, 0}, {"DN", "DNV", "NY", 0, 0, 0},  {"DS", "DNV", "SEA", 0, 0, 0},
                          {"DD", "DNV", "DNV", 0, 0, 0}, {"FD", "FTW", "DNV", 7, 1, 2}, {"ED", "ELP", "DNV", 0, 1, 1},
                          {"VD", "VGS", "DNV", 1, 1, 1}, {"LD", "LA", "DNV", 2, 1, 1},  {"WD", "WSH", "DNV", 6, 1, 2},
                          {"CD", "CAL", "DNV", 4, 1, 1}, {"MD", "MIN", "DNV", 4, 0, 0}, {"ND", "NY", "DNV", 5, 0, 0},
                          {"SD", "SEA", "DNV", 3, 0, 0}, {"SN", "SEA", "NY", 2, 0, 0},  {"NS", "NY", "SEA", 6, 0, 0},
                          {"LW", "LA", "WSH", 2, 0, 0},  {"WL", "WSH", "LA", 6, 0, 0},  {"CE", "CAL", "ELP", 4, 0, 0},
                          {"EC", "ELP", "CAL", 0, 0, 0}, {"SF", "SEA", "FTW", 3, 0, 0}, {"FS", "FTW", "SEA", 7, 0, 0},
                      });
}

// Counts the mountains per cell. The 37 table entries hold {0, 2} twice and {1, 3} three times,
// which leaves 37 - 1 - 2 = 34 different cells.
TEST(DenverMap, RepeatedMountainPointsStayOnePeakEach) {
  auto radar = TRadar::CreateMap<TDenver>();
  std::map<std::pair<int, int>, int> calls;
  // Dividing by 30 and 20 undoes the scaling, so the position 30, 60 is counted under {1, 3}.
  for (const auto& o : radar->Objects)
    if (dynamic_cast<const TMountain*>(o.get())) ++calls[{o->Location.x / 30, o->Location.y / 20}];
  // The size is checked before the lookups below because operator[] adds a missing key and would
  // change it.
  EXPECT_EQ(calls.size(), 34u);
  // The extra parentheses keep the preprocessor from splitting the braces at their comma into two
  // macro arguments.
  EXPECT_EQ((calls[{0, 2}]), 2);
  EXPECT_EQ((calls[{1, 3}]), 3);
  for (const auto& c : calls) {
    if (c.first != std::make_pair(0, 2) && c.first != std::make_pair(1, 3)) {
      EXPECT_EQ(c.second, 1);
    }
  }
  // A repeated point is still one mountain to an aircraft: the first one found.
  EXPECT_TRUE(radar->CellFlags({30, 60}) & cfMountain);
  // Cell {1, 3} lies at 30, 60 and is shared by objects 3, 5 and 9. Comparing addresses shows that
  // the search stops at object 3, which comparing positions could not tell.
  EXPECT_EQ(radar->FindMountainAt({30, 60}), radar->Objects[3].get());
}

TEST(DallasMap, ObjectsAndPlansFollowTheTables) {
  MessageLog log;
  auto radar = Build<TDallas>(log);
  EXPECT_EQ(radar->MapName, "Dallas");
  // Both airports have classes of their own here, and each is followed by the VOR that shares its
  // letter.
  ExpectObjects(*radar, {
                            {"TCity", "MEX", 4, 20},
                            {"TCity", "ELP", 0, 16},
                            {"TCity", "LA", 0, 11},
                            {"TCity", "SEA", 0, 6},
                            {"TCity", "BST", 20, 4},
                            {"TCity", "TAM", 20, 18},
                            {"TCity", "CHI", 13, 0},
                            {"TCity", "ATL", 20, 11},
                            {"TAirportFortWorth", "FTW", 6, 11},
                            {"TVor", "F", 13, 11},
                            {"TAirportDallas", "DAL", 15, 5},
                            {"TVor", "D", 10, 5},
                            {"TRadarDish", "", 17.5, 4.5},
                        });
  // FD stands in the table twice, as rows 9 and 10 with the same values. Both must be there, or
  // the row count and the rows after them no longer match.
  ExpectPlans(*radar, {
                          {"FS", "FTW", "SEA", 6, 0, 0}, {"FL", "FTW", "LA", 6, 0, 0},  {"FE", "FTW", "ELP", 6, 0, 0},
                          {"FM", "FTW", "MEX", 6, 0, 0}, {"FC", "FTW", "CHI", 6, 0, 0}, {"FB", "FTW", "BST", 6, 0, 0},
                          {"FA", "FTW", "ATL", 6, 0, 0}, {"FT", "FTW", "TAM", 6, 0, 0}, {"FD", "FTW", "DAL", 6, 0, 0},
                          {"FD", "FTW", "DAL", 6, 0, 0}, {"DF", "DAL", "FTW", 2, 0, 0}, {"DD", "DAL", "DAL", 2, 0, 0},
                          {"SF", "SEA", "FTW", 2, 0, 0}, {"LF", "LA", "FTW", 2, 1, 2},  {"EF", "ELP", "FTW", 2, 0, 0},
                          {"MF", "MEX", "FTW", 1, 1, 2}, {"CF", "CHI", "FTW", 4, 1, 1}, {"BF", "BST", "FTW", 5, 1, 1},
                          {"AF", "ATL", "FTW", 6, 1, 1}, {"TF", "TAM", "FTW", 7, 1, 1}, {"MB", "MEX", "BST", 1, 0, 0},
                          {"BM", "BST", "MEX", 5, 0, 0}, {"AL", "ATL", "LA", 6, 0, 0},  {"LA", "LA", "ATL", 2, 0, 0},
                      });
}

TEST(NewYorkMap, ObjectsAndPlansFollowTheTables) {
  MessageLog log;
  auto radar = Build<TNewYork>(log);
  EXPECT_EQ(radar->MapName, "New York");
  // L belongs to both LGA and a VOR, and R to both RYX and a VOR, so the plan table below also
  // tests that these letters lead to the airports.
  ExpectObjects(*radar, {
                            {"TCity", "MON", 5, 0},
                            {"TCity", "BST", 15, 0},
                            {"TCity", "CHI", 0, 15},
                            {"TCity", "ATL", 5, 20},
                            {"TCity", "WSH", 15, 20},
                            {"TCity", "PAR", 20, 15},
                            {"TAirportNewYork", "RYX", 9, 15},
                            {"TVor", "R", 15, 15},
                            {"TAirportLogan", "LGA", 10, 5},
                            {"TVor", "L", 5, 10},
                            {"TRadarDish", "", 17.5, 4.5},
                        });
  // LL and RR start and end at the same airport. They are ordinary rows and need both ends set
  // like the others.
  ExpectPlans(*radar, {
                          {"RC", "RYX", "CHI", 6, 0, 0}, {"RM", "RYX", "MON", 6, 0, 0}, {"RA", "RYX", "ATL", 6, 0, 0},
                          {"RP", "RYX", "PAR", 6, 0, 0}, {"RW", "RYX", "WSH", 6, 0, 0}, {"RB", "RYX", "BST", 6, 0, 0},
                          {"LC", "LGA", "CHI", 1, 0, 0}, {"LB", "LGA", "BST", 1, 0, 0}, {"LA", "LGA", "ATL", 1, 0, 0},
                          {"LM", "LGA", "MON", 1, 0, 0}, {"RL", "RYX", "LGA", 6, 0, 0}, {"RR", "RYX", "RYX", 6, 0, 0},
                          {"LR", "LGA", "RYX", 1, 0, 0}, {"LL", "LGA", "LGA", 1, 0, 0}, {"CR", "CHI", "RYX", 2, 1, 2},
                          {"MR", "MON", "RYX", 3, 0, 0}, {"AR", "ATL", "RYX", 1, 0, 0}, {"PR", "PAR", "RYX", 6, 1, 2},
                          {"WR", "WSH", "RYX", 0, 1, 2}, {"BR", "BST", "RYX", 4, 1, 1}, {"CL", "CHI", "LGA", 1, 1, 1},
                          {"BL", "BST", "LGA", 5, 1, 2}, {"AL", "ATL", "LGA", 0, 1, 1}, {"ML", "MON", "LGA", 4, 1, 2},
                          {"MA", "MON", "ATL", 4, 0, 0}, {"AM", "ATL", "MON", 0, 0, 0}, {"CB", "CHI", "BST", 1, 0, 0},
                          {"BC", "BST", "CHI", 5, 0, 0}, {"WB", "WSH", "BST", 0, 0, 0}, {"BW", "BST", "WSH", 4, 0, 0},
                          {"PM", "PAR", "MON", 7, 0, 0}, {"MP", "MON", "PAR", 3, 0, 0},
                      });
}

TEST(WashingtonMap, ObjectsAndPlansFollowTheTables) {
  MessageLog log;
  auto radar = Build<TWashington>(log);
  EXPECT_EQ(radar->MapName, "Washington");
  // DUL is a plain TAirport while WSH has its own class; the exact type comparison keeps the two
  // apart. The landmarks come after the dish at the end of the list.
  ExpectObjects(*radar, {
                            {"TCity", "CHI", 3, 0},
                            {"TCity", "STL", 0, 3},
                            {"TCity", "NY", 20, 3},
                            {"TCity", "LA", 0, 7},
                            {"TCity", "PAR", 20, 7},
                            {"TCity", "FTW", 0, 11},
                            {"TCity", "ATL", 11, 20},
                            {"TCity", "MIA", 15, 20},
                            {"TCity", "BER", 20, 16},
                            {"TAirport", "DUL", 5, 7},
                            {"TVor", "D", 16, 7},
                            {"TAirportWashington", "WSH", 15, 13},
                            {"TVor", "W", 15, 16},
                            {"TRadarDish", "", 2.5, 17.5},
                            {"TWhiteHouse", "", 15.5, 10},
                            {"TCapitol", "", 14, 9},
                        });
  ExpectPlans(*radar, {
                          {"DC", "DUL", "CHI", 6, 0, 0}, {"DS", "DUL", "STL", 6, 0, 0}, {"DL", "DUL", "LA", 6, 0, 0},
                          {"DF", "DUL", "FTW", 6, 0, 0}, {"DA", "DUL", "ATL", 6, 0, 0}, {"DM", "DUL", "MIA", 6, 0, 0},
                          {"DB", "DUL", "BER", 6, 0, 0}, {"DP", "DUL", "PAR", 6, 0, 0}, {"DN", "DUL", "NY", 6, 0, 0},
                          {"WA", "WSH", "ATL", 0, 0, 0}, {"WM", "WSH", "MIA", 0, 0, 0}, {"WB", "WSH", "BER", 0, 0, 0},
                          {"WC", "WSH", "CHI", 0, 0, 0}, {"WN", "WSH", "NY", 0, 0, 0},  {"WW", "WSH", "WSH", 0, 0, 0},
                          {"WD", "WSH", "DUL", 0, 0, 0}, {"DW", "DUL", "WSH", 6, 0, 0}, {"DD", "DUL", "DUL", 6, 0, 0},
                          {"CD", "CHI", "DUL", 3, 0, 0}, {"SD", "STL", "DUL", 2, 0, 0}, {"LD", "LA", "DUL", 2, 1, 1},
                          {"FD", "FTW", "DUL", 2, 0, 0}, {"AD", "ATL", "DUL", 0, 0, 0}, {"MD", "MIA", "DUL", 0, 1, 1},
                          {"BD", "BER", "DUL", 6, 1, 1}, {"PD", "PAR", "DUL", 6, 1, 2}, {"ND", "NY", "DUL", 5, 1, 2},
                          {"AW", "ATL", "WSH", 1, 1, 1}, {"MW", "MIA", "WSH", 0, 1, 1}, {"BW", "BER", "WSH", 6, 1, 1},
                          {"CW", "CHI", "WSH", 3, 0, 0}, {"NW", "NY", "WSH", 5, 0, 0},
                      });
}

TEST(LondonMap, ObjectsAndPlansFollowTheTablesWithNoLandmark) {
  MessageLog log;
  auto radar = Build<TLondon>(log);
  EXPECT_EQ(radar->MapName, "London");
  // No radar dish or any other landmark: the list ends with the VOR G.
  ExpectObjects(*radar, {
                            {"TCity", "AMS", 20, 5},
                            {"TCity", "KOP", 20, 0},
                            {"TCity", "MAD", 10, 20},
                            {"TCity", "PAR", 15, 20},
                            {"TCity", "DUB", 0, 0},
                            {"TCity", "NY", 0, 5},
                            {"TCity", "COL", 20, 15},
                            {"TAirport", "LON", 7, 5},
                            {"TVor", "L", 15, 5},
                            {"TAirport", "GAT", 6, 15},
                            {"TVor", "G", 10, 15},
                        });
  // AL is the row to watch: its Hold is 0 although its HoldDirection is 2. The next test builds
  // the aircraft from it.
  ExpectPlans(*radar, {
                          {"LD", "LON", "DUB", 6, 0, 0}, {"LN", "LON", "NY", 6, 0, 0},  {"LK", "LON", "KOP", 6, 0, 0},
                          {"LA", "LON", "AMS", 6, 0, 0}, {"LM", "LON", "MAD", 6, 0, 0}, {"LP", "LON", "PAR", 6, 0, 0},
                          {"GA", "GAT", "AMS", 6, 0, 0}, {"GC", "GAT", "COL", 6, 0, 0}, {"GM", "GAT", "MAD", 6, 0, 0},
                          {"LL", "LON", "LON", 6, 0, 0}, {"GG", "GAT", "GAT", 6, 0, 0}, {"LG", "LON", "GAT", 6, 0, 0},
                          {"GL", "GAT", "LON", 6, 0, 0}, {"DL", "DUB", "LON", 3, 0, 0}, {"NL", "NY", "LON", 2, 1, 1},
                          {"KL", "KOP", "LON", 5, 1, 2}, {"AL", "AMS", "LON", 6, 0, 2}, {"MG", "MAD", "GAT", 0, 0, 0},
                          {"PL", "PAR", "LON", 0, 1, 1}, {"PG", "PAR", "GAT", 0, 1, 1}, {"AG", "AMS", "GAT", 5, 1, 2},
                          {"CG", "COL", "GAT", 6, 1, 2},
                      });
}

// AL carries hold direction 2 with the flag at 0, and KL has the same direction with the flag at
// 1. Comparing the aircraft made from each separates the effect of the flag from that of the
// direction.
TEST(LondonMap, HoldDirectionWithoutTheHoldFlagDoesNotHold) {
  auto radar = TRadar::CreateMap<TLondon>();
  const std::unique_ptr<TAirplane> al = radar->FindFlightPlan("AL")->CreateAirplane(radar.get());
  EXPECT_FALSE(al->Holding);
  EXPECT_EQ(int(al->Heading), 6);
  // The aircraft starts at its origin: AMS lies in cell 20, 5, which gives 20 * 30 = 600 and 5 *
  // 20 = 100.
  EXPECT_EQ(al->Position.x, 600);
  EXPECT_EQ(al->Position.y, 100);
  // Its neighbour with the flag does hold, so the flag alone decides.
  EXPECT_TRUE(radar->FindFlightPlan("KL")->CreateAirplane(radar.get())->Holding);
}

TEST(Maps, LettersFindTheAirportNotItsVor) {
  struct Case {
    // A pointer to the map's factory function, so that each case builds a fresh radar of its own.
    std::unique_ptr<TRadar> (*Make)();
    const char* Letter;
    const char* Airport;
  };
  const Case cases[] = {
      {&TRadar::CreateMap<TNewYork>, "R", "RYX"},   {&TRadar::CreateMap<TNewYork>, "L", "LGA"},
      {&TRadar::CreateMap<TDallas>, "F", "FTW"},    {&TRadar::CreateMap<TDallas>, "D", "DAL"},
      {&TRadar::CreateMap<TDenver>, "D", "DNV"},    {&TRadar::CreateMap<TWashington>, "D", "DUL"},
      {&TRadar::CreateMap<TWashington>, "W", "WSH"}, {&TRadar::CreateMap<TLondon>, "L", "LON"},
      {&TRadar::CreateMap<TLondon>, "G", "GAT"},
  };
  for (const Case& c : cases) {
    auto radar = c.Make();
    SCOPED_TRACE(radar->MapName + " " + c.Letter);
    // The cast gives null both when nothing was found and when the letter led to the VOR, so the
    // check below catches either.
    const auto* airport = dynamic_cast<const TAirport*>(radar->FindObject(c.Letter));
    ASSERT_NE(airport, nullptr);
    EXPECT_EQ(airport->AirportName, c.Airport);
  }
}

// A plan whose two ends are airports must give a TSport, even when both ends are the same airport,
// as in LL or DD. The supersonic cases are the plans between PAR and RYX or DUL, in both
// directions.
TEST(Maps, PlansBetweenTwoAirportsAreLightAircraftAndSupersonicPlansFlySupersonic) {
  struct Case {
    const char* Map;
    const char* Code;
    const char* Class;
  };
  // London's LP also ends at PAR and must still give a TAirplane, so that destination alone does
  // not make a plan supersonic.
  const Case cases[] = {
      {"New York", "LR", "TSport"},       {"New York", "RL", "TSport"},    {"New York", "LL", "TSport"},
      {"New York", "RP", "TConcorde"},    {"New York", "PR", "TConcorde"}, {"New York", "RC", "TAirplane"},
      {"Washington", "DP", "TConcorde"},  {"Washington", "PD", "TConcorde"}, {"Washington", "WD", "TSport"},
      {"Dallas", "FD", "TSport"},         {"Dallas", "DD", "TSport"},      {"Denver", "DD", "TSport"},
      {"London", "GL", "TSport"},         {"London", "LP", "TAirplane"},
  };
  for (const Case& c : cases) {
    auto radar = CreateMapByName(c.Map);
    ASSERT_NE(radar, nullptr) << c.Map;
    SCOPED_TRACE(std::string(c.Map) + " " + c.Code);
    const TFlightPlan* plan = radar->FindFlightPlan(c.Code);
    ASSERT_NE(plan, nullptr);
    // Compares the characters; EXPECT_EQ would compare the addresses of two C strings.
    EXPECT_STREQ(plan->CreateAirplane(radar.get())->ClassName(), c.Class);
  }
}

TEST(Maps, RegistryBuildsEveryMapAndEveryRouteLengthComputes) {
  const char* const names[] = {"Atlanta", "Denver", "Dallas", "New York", "Washington", "London"};
  for (const char* name : names) {
    // A new log for each map, declared before the radar so that it is listening during the build
    // and outlives the radar at the end of the round.
    MessageLog log;
    std::unique_ptr<TRadar> radar = CreateMapByName(name);
    ASSERT_NE(radar, nullptr) << name;
    EXPECT_EQ(radar->MapName, name);
    EXPECT_TRUE(log.Messages.empty()) << name;
    for (const auto& plan : radar->FlightPlans) {
      SCOPED_TRACE(std::string(name) + " " + plan->Code);
      // Both ends are checked first because the route length is then computed between them.
      ASSERT_NE(plan->Origin, nullptr);
      ASSERT_NE(plan->Destination, nullptr);
      EXPECT_NO_THROW(plan->ComputeRouteLength());
      // The length must be positive even for plans such as Denver's DD that come back to the
      // airport they left.
      EXPECT_GT(plan->RouteLength, 0);
    }
  }
  // The registry wants the exact name: a longer title or a different case gives null and not the
  // nearest map.
  EXPECT_EQ(CreateMapByName("Dallas - Ft. Worth"), nullptr);
  EXPECT_EQ(CreateMapByName("london"), nullptr);
}

// Each map's route lines, in table order, against the dots in its still picture
// (Atlanta's, with its cases by name, are in test_atlanta.cpp).
TEST(Maps, RouteDotsFollowEachMapsRouteTable) {
  // Line ends are cells. Each line runs level, upright or at 45 degrees, for example Denver's {15,
  // 20} to {0, 5} with 15 cells each way. Many stop short of a place: {10, 20} to {10, 16} ends
  // one cell before the VOR at 10, 15.
  const struct {
    const char* map;
    std::vector<TRouteLine> lines;
  } maps[] = {
      {"Denver",
       {{{15, 20}, {0, 5}}, {{10, 20}, {10, 16}}, {{5, 20}, {9, 16}}, {{0, 15}, {9, 15}}, {{20, 15}, {11, 15}},
        {{10, 14}, {10, 10}}, {{0, 5}, {20, 5}}, {{10, 0}, {10, 5}}, {{16, 0}, {10, 6}}}},
      {"Dallas",
       {{{0, 6}, {4, 10}}, {{0, 11}, {4, 11}}, {{0, 16}, {4, 12}}, {{4, 20}, {12, 12}}, {{13, 11}, {18, 11}},
        {{13, 11}, {9, 11}}, {{13, 11}, {19, 17}}, {{13, 11}, {19, 5}}, {{13, 11}, {13, 1}}}},
      {"New York",
       {{{5, 0}, {5, 8}}, {{5, 20}, {5, 11}}, {{0, 15}, {6, 15}}, {{0, 15}, {4, 11}}, {{5, 10}, {8, 7}},
        {{15, 20}, {15, 16}}, {{15, 0}, {15, 13}}, {{20, 15}, {16, 15}}, {{15, 15}, {12, 15}}, {{5, 0}, {19, 14}},
        {{15, 0}, {11, 4}}}},
      {"Washington",
       {{{3, 0}, {3, 7}}, {{0, 11}, {3, 8}}, {{0, 7}, {3, 7}}, {{0, 3}, {3, 6}}, {{3, 0}, {14, 11}},
        {{15, 20}, {15, 17}}, {{11, 20}, {14, 17}}, {{20, 16}, {16, 16}}, {{16, 7}, {9, 7}}, {{20, 3}, {17, 6}},
        {{20, 7}, {17, 7}}}},
      {"London",
       {{{20, 0}, {15, 5}}, {{20, 5}, {15, 5}}, {{20, 5}, {10, 15}}, {{20, 15}, {10, 15}}, {{15, 20}, {15, 5}},
        {{15, 20}, {10, 15}}, {{10, 20}, {10, 15}}, {{0, 0}, {5, 5}}, {{0, 5}, {5, 5}}}},
  };
  // Switches a colour setting that outlives this test, so the loop below must always reach
  // SetC64Colours at the end.
  UseDistinctColours();
  for (const auto& m : maps) {
    SCOPED_TRACE(m.map);
    const std::unique_ptr<TRadar> radar = CreateMapByName(m.map);
    if (!radar) {
      // An ASSERT would leave the test here and skip the call that sets the colours again, so a
      // missing map is recorded and the loop goes on.
      ADD_FAILURE() << "no map";
      continue;
    }
    // The dots are kept as a set, so a cell that two lines share, such as New York's 5, 0, counts
    // once.
    const std::set<TCell> expected = ExpectedRouteDots(*radar, m.lines);
    // Keeps the comparison from passing with nothing on either side.
    EXPECT_GT(expected.size(), 30u);
    EXPECT_EQ(RouteDotsOf(*radar), expected);
  }
  SetC64Colours();
}
