#pragma once
// One shift's world: the scope of one city area with its exit fixes, airports,
// scenery, storm, flight-plan table, the aircraft in letter slots A..Z, the alerts,
// the status line, the clock and the statistics. The map classes fill in BuildMap
// and DrawRoutes.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "base/Bitmap.h"
#include "platform/Random.h"
#include "sim/Root.h"
#include "sim/SoundCues.h"
#include "sim/Statistics.h"
#include "base/Heading.h"

class TAirplane;
class TFlightPlan;
class TAlert;
class TWeather;
class TCity;
class TVor;
class TAirport;
class TMountain;

// Cell flags of a scope location.
enum : std::int32_t {
  cfGridPoint = 1,
  cfTopEdge = 4,
  cfLeftEdge = 8,
  cfRightEdge = 16,
  cfBottomEdge = 32,
  cfVor = 64,
  cfExitFix = 128,
  cfAirport = 256,
  cfMountain = 512,
  cfStorm = 1024,
};

constexpr int MaxAirplanes = 26;
extern const char* const Letters;  // "ABCDEFGHIJKLMNOPQRSTUVWXYZ"

// The statistics counters are a base of plain data rather than a member, so that the
// aircraft, the alerts and the game raise and read them by their own names
// (radar.Landings) and the whole set is still one TShiftStatistics.
class TRadar : public TRoot, public TShiftStatistics {
 public:
  ~TRadar() override;

  // Builds the map and draws the background: the constructor's last two steps,
  // which need the map class's own operations. Use CreateMap<T>() instead.
  void Construct();
  template <class TMap>
  static std::unique_ptr<TRadar> CreateMap() {
    std::unique_ptr<TRadar> r(new TMap());
    r->Construct();
    return r;
  }

  // The map's two operations.
  virtual void DrawRoutes() = 0;
  virtual void BuildMap() = 0;

  // Overrides of TRoot.
  void DrawRouteLine(TLocation from, TLocation to) override;
  void DrawBackground() override;

  // Map building (cells unless said otherwise).
  void AddCity(TLocation cell, const std::string& code);
  void AddMountain(TLocation cell);
  void AddRadarDish(double column, double row);
  void AddWhiteHouse(double column, double row);
  void AddCapitol(double column, double row);
  void AddFlightPlan(const std::string& code, THeading heading, std::uint8_t hold, std::uint8_t holdDirection);
  // Takes ownership of an object built by a map (airports add themselves and their VOR).
  TRoot* AddObject(std::unique_ptr<TRoot> object);

  // Per tick and per paint.
  void Tick();
  void Draw(int x, int y, TCanvas& canvas);
  // The status line, shown for `ticks` radar ticks. While an aircraft is selected
  // the line is its clearance being built, whatever was set, and it does not run out:
  // the commands and the tick keep it so, never the paint.
  void SetMessage(const std::string& text, std::int32_t ticks = 40);
  void ResetStatistics();
  const TShiftStatistics& Statistics() const { return *this; }
  void SpawnWeather();
  // Seeds the storm's lightning, if there is a storm, and throws its first flash.
  // A shift calls it once its opening log lines are written and a replay once it
  // has read them, with the seed those lines give (TLogForm::OpeningSeed), so both
  // strike alike from the first frame on.
  void StartStorm(std::uint64_t seed);

  // Look-ups walk the object list in order and return the first match or none.
  TRoot* FindObject(const std::string& name) const;
  TRoot* FindObjectAt(TLocation at) const;
  TCity* FindCityAt(TLocation at) const;
  TMountain* FindMountainAt(TLocation at) const;
  TVor* FindVorAt(TLocation at) const;
  TAirport* FindAirportAt(TLocation at) const;
  std::int32_t CellFlags(TLocation at) const;

  // Drawing primitives.
  void PlotRouteDot(TLocation at, TColor colour);
  TCanvas& CurrentCanvas() { return *currentCanvas_; }

  // Aircraft bookkeeping.
  void AssignLetter(std::unique_ptr<TAirplane> airplane);
  std::string NewFlightNumber();
  TAirplane* Slot(int letter) const { return slots_[size_t(letter)].get(); }  // 1..26
  // Destroys an aircraft held in a letter slot (its destructor does the bookkeeping).
  void DestroyAirplane(TAirplane* airplane);

  // Flight plans and traffic.
  TFlightPlan* FindFlightPlan(const std::string& code) const;
  TAirplane* SpawnRandomAirplane(std::int32_t spawnTime);
  void SpawnFromLog(const std::string& code, std::int32_t spawnTime, std::int32_t fuel, std::int32_t delay);

  // Controller command entry; each returns true when it changed something.
  bool SelectAirplane(char letter);
  bool RequestReport(char letter);
  bool KeyUp();
  bool KeyDown();
  bool KeyLeft();
  bool KeyRight();
  bool Issue();
  bool Deselect();

  // Separation, crashes and alerts.
  bool IsCollision(const TAirplane* airplane) const;
  void AddConflict(TAirplane* a, TAirplane* b);
  void RaiseAlert(TAirplane* airplane, std::int32_t kind, const std::string& message);
  void ProcessAlerts();

  // Fields.
  std::int32_t Columns = 21, Rows = 21;
  std::int32_t CellWidth = 30, CellHeight = 20;
  std::int32_t StepX = 3, StepY = 2;
  TRect Scope, Panel;
  std::vector<std::unique_ptr<TRoot>> Objects;
  std::string StatusLine;
  std::string QueuedMessage;
  std::int32_t StatusTicks = 0;
  TBitmap FramePicture, BackgroundPicture;
  std::int32_t LastLetterUsed = 0;
  std::int32_t AirplaneCount = 0;
  std::unique_ptr<TWeather> Storm;
  std::string MapName;
  TAirplane* SelectedAirplane = nullptr;
  std::int32_t AlertPhase = 0;
  std::int32_t AlertDisplayMode = 0;
  std::vector<std::unique_ptr<TAlert>> Alerts;
  std::vector<std::unique_ptr<TFlightPlan>> FlightPlans;
  TAlert* CurrentAlert = nullptr;
  // The pairs of letters found in conflict at the last look, lower letter first: a
  // conflict still there at the next look goes on, it does not begin again.
  std::vector<std::pair<std::int32_t, std::int32_t>> ConflictPairs;
  std::int32_t StartTimeOfDay = 0;
  // Where this radar's clicks, warnings and radio go: silent until given a sound module.
  TSoundCues Cues;

  // The generator the map's draws come from (storms, fuel, flight plans, call signs):
  // the game's, so that the shifts of a career go on drawing from one seeded stream.
  // A radar made alone (tests, the report) has its own until given another.
  TRandom& Random() { return *random_; }
  void UseRandom(TRandom& random) { random_ = &random; }

 protected:
  TRadar();

 private:
  friend class TAirplane;
  void ShowClearance();
  std::array<std::unique_ptr<TAirplane>, MaxAirplanes + 1> slots_;  // index 0 unused
  TCanvas* currentCanvas_ = nullptr;
  TRandom ownRandom_;
  TRandom* random_ = &ownRandom_;
};
