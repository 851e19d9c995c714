/*
 * Holds the state of one radar scope and drives it: scenery, aircraft, alerts and a storm are
 * advanced by Tick and painted by Draw. Construct has to run first, since it fills the object list
 * through the map's own BuildMap and paints the background that Draw copies under every frame.
 * Scenery sits in Objects in the order it was added, while aircraft sit in slots numbered from 1,
 * the number being the aircraft's Letter. The look-ups compare pixel positions on the scope,
 * whereas the map-building calls and route lines take grid cells.
 */
#include "sim/Radar.h"

#include <cmath>
#include <cstdio>

#include "sim/Airplane.h"
#include "sim/Airport.h"
#include "sim/Scenery.h"
#include "sim/Weather.h"
#include "platform/Random.h"
#include "sim/Alert.h"
#include "sim/Clock.h"
#include "sim/FlightPlan.h"
#include "ui/Colours.h"

const char* const Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// ---- construction ----

TRadar::TRadar() : TRoot(this) {
  Columns = 21;
  Rows = 21;
  CellWidth = 30;
  CellHeight = 20;
  StepX = 3;
  StepY = 2;
  // With 21 by 21 points of 30 by 20 pixels this gives a right edge of 20 * 30 + 30 = 630 and a
  // bottom of 115 + 20 * 20 + 20 = 535. Both pictures take that size, so they cover the panel as
  // well as the scope.
  Scope = TRect{0, 115, (Columns - 1) * CellWidth + 30, 115 + (Rows - 1) * CellHeight + 20};
  Panel = TRect{0, 0, Scope.Right, 90};
  BackgroundPicture.SetSize(Scope.Right, Scope.Bottom, 0);
  FramePicture.SetSize(Scope.Right, Scope.Bottom, 0);
  currentCanvas_ = &FramePicture;
  ResetStatistics();
}

// Kept apart from the constructor because a virtual call made there would not reach the derived
// map class. The objects must exist before the background is painted, as grid and route dots are
// left out where an object stands.
void TRadar::Construct() {
  BuildMap();
  DrawBackground();
}

TRadar::~TRadar() {
  // Alerts first: an alert frees the aircraft it holds, whose destructor empties its
  // own slot; then the aircraft still in their slots.
  CurrentAlert = nullptr;
  while (!Alerts.empty()) {
    // The alert leaves the list before it is destroyed, so code run by its destructor finds a list
    // without it.
    std::unique_ptr<TAlert> a = std::move(Alerts.back());
    Alerts.pop_back();
    a.reset();
  }
  for (auto& s : slots_) s.reset();
  SelectedAirplane = nullptr;
  Storm.reset();
  Objects.clear();
}

// The list owns the object. The returned pointer stays valid as the list grows, because only the
// owning pointers move. List order is also tick order, drawing order and the order in which
// look-ups find a match.
TRoot* TRadar::AddObject(std::unique_ptr<TRoot> object) {
  Objects.push_back(std::move(object));
  return Objects.back().get();
}

void TRadar::AddCity(TLocation cell, const std::string& code) {
  AddObject(std::make_unique<TCity>(this, code, cell));
}

void TRadar::AddMountain(TLocation cell) { AddObject(std::make_unique<TMountain>(this, cell)); }

// Turns a fractional cell into whole pixels, dropping any remainder: column 17.5 and row 4.5 give
// (525, 90).
static TLocation FractionalCell(const TRadar& r, double column, double row) {
  return TLocation{std::int32_t(std::trunc(r.CellWidth * column)), std::int32_t(std::trunc(r.CellHeight * row))};
}

void TRadar::AddRadarDish(double column, double row) {
  AddObject(std::make_unique<TRadarDish>(this, FractionalCell(*this, column, row)));
}

void TRadar::AddWhiteHouse(double column, double row) {
  AddObject(std::make_unique<TWhiteHouse>(this, FractionalCell(*this, column, row)));
}

void TRadar::AddCapitol(double column, double row) {
  AddObject(std::make_unique<TCapitol>(this, FractionalCell(*this, column, row)));
}

// ---- per tick ----

void TRadar::Tick() {
  ++TicksPlayed;
  ProcessAlerts();
  // A message set with zero ticks is not counted down and stays until another replaces it. When a
  // timed one runs out, the queued text takes its place, even if that is empty.
  if (StatusTicks > 0 && --StatusTicks == 0) {
    const std::string queued = QueuedMessage;
    SetMessage(queued);
    QueuedMessage.clear();
  }
  // Objects added during this loop wait for the next tick, and the second bound covers a list that
  // shrinks meanwhile.
  const size_t count = Objects.size();
  for (size_t i = 0; i < count && i < Objects.size(); ++i) Objects[i]->TickObject();
  if (Storm) Storm->TickObject();
  for (int n = MaxAirplanes; n >= 1; --n)
    if (slots_[size_t(n)]) slots_[size_t(n)]->TickObject();
  // The lightning of the frame after this tick: the aircraft meet it next tick.
  if (Storm) Storm->Flash();
  ShowClearance();
}

void TRadar::SetMessage(const std::string& text, std::int32_t ticks) {
  StatusLine = text;
  StatusTicks = ticks;
  ShowClearance();
}

// The selected aircraft's clearance overrides whatever message was just set. Tick renews the 40
// ticks each time, so the text lingers for 40 ticks after the selection ends.
void TRadar::ShowClearance() {
  const TAirplane* a = SelectedAirplane;
  if (!a || !a->Selected || a->State == Scheduled) return;
  StatusLine = a->ClearanceText();
  StatusTicks = 40;
}

void TRadar::ResetStatistics() {
  // Assigns only the statistics base class, which leaves the rest of the radar untouched.
  static_cast<TShiftStatistics&>(*this) = TShiftStatistics();
}

// Places a new storm four cells outside the grid, heading inwards, and replaces an existing one.
// Each side has two corners and a random point between them; a corner belongs to two sides, so it
// comes up twice as often as one side's middle variant.
void TRadar::SpawnWeather() {
  const int side = Random().Random(4);
  const int variant = Random().Random(3);
  TLocation cell;
  THeading heading = 0;
  const int far = Columns + 4, farRow = Rows + 4;
  switch (side) {
    case 0:
      if (variant == 0) cell = {-4, -4}, heading = 3;
      else if (variant == 1) cell = {Random().Random(Columns), -4}, heading = 4;
      else cell = {far, -4}, heading = 5;
      break;
    case 1:
      if (variant == 0) cell = {-4, farRow}, heading = 1;
      else if (variant == 1) cell = {Random().Random(Columns), farRow}, heading = 0;
      else cell = {far, farRow}, heading = 7;
      break;
    case 2:
      if (variant == 0) cell = {-4, -4}, heading = 3;
      else if (variant == 1) cell = {-4, Random().Random(Rows)}, heading = 2;
      else cell = {-4, farRow}, heading = 1;
      break;
    default:
      if (variant == 0) cell = {far, -4}, heading = 5;
      else if (variant == 1) cell = {far, Random().Random(Rows)}, heading = 6;
      else cell = {far, farRow}, heading = 7;
      break;
  }
  Storm = std::make_unique<TWeather>(this, cell, heading);
}

void TRadar::StartStorm(std::uint64_t seed) {
  if (Storm) Storm->StartLightning(seed);
}

// ---- drawing ----

void TRadar::Draw(int x, int y, TCanvas& canvas) {
  currentCanvas_ = &FramePicture;
  FramePicture.Draw(0, 0, BackgroundPicture);
  DrawSmallText(FramePicture, 2, 4, FormatClock(StartTimeOfDay + TicksPlayed), Colour::Clock);
  // Other kinds of scenery appear only through the background picture.
  for (auto& o : Objects)
    if (dynamic_cast<TVor*>(o.get()) || dynamic_cast<TAirport*>(o.get()) || dynamic_cast<TRadarDish*>(o.get()))
      o->DrawFrame();
  for (int n = 1; n <= MaxAirplanes; ++n)
    if (slots_[size_t(n)]) slots_[size_t(n)]->DrawFrame();
  if (!StatusLine.empty()) DrawCompactText(FramePicture, 2, 96, StatusLine, Colour::Issue);
  if (CurrentAlert && AlertDisplayMode != 0) {
    TColor c = 0xFFFFFF;
    if (AlertDisplayMode == 2) c = CurrentAlert->Kind == akConflict ? Colour::AlertConflict : Colour::AlertCrash;
    DrawSmallText(FramePicture, 2, 40, CurrentAlert->Line1, c);
    DrawSmallText(FramePicture, 2, 60, CurrentAlert->Line2, c);
  }
  if (Storm) Storm->DrawFrame();
  // Drawn a second time so that the selected aircraft lies above the storm and the other aircraft.
  if (SelectedAirplane) SelectedAirplane->DrawFrame();
  canvas.Draw(x, y, FramePicture);
}

void TRadar::DrawBackground() {
  currentCanvas_ = &BackgroundPicture;
  TCanvas& c = BackgroundPicture;
  c.FillRect(Panel, Colour::StatusBackground);
  DrawSmallText(c, 134, 4, "  ID:", Colour::StatusStaticText);
  DrawSmallText(c, 134, 24, "ORIG:", Colour::StatusStaticText);
  DrawSmallText(c, 134, 44, "DEST:", Colour::StatusStaticText);
  DrawSmallText(c, 134, 64, " ALT:", Colour::StatusStaticText);
  c.FillRect(0, 0, 128, 24, Colour::ClockBackground);
  c.FillRect(128, 0, 132, Panel.Bottom, 0);
  c.FillRect(0, 20, 132, 24, 0);
  c.FillRect(Scope, Colour::RadarBackground);
  for (int col = 0; col < Columns; ++col)
    for (int row = 0; row < Rows; ++row) PlotRouteDot(TLocation{col * CellWidth, row * CellHeight}, Colour::RadarDot);
  // Objects go over the grid dots, and route dots then recolour the grid dots they fall on.
  for (auto& o : Objects) o->DrawBackground();
  DrawRoutes();
  currentCanvas_ = &FramePicture;
}

void TRadar::PlotRouteDot(TLocation at, TColor colour) {
  if (FindObjectAt(at)) return;
  // The first column's dot is also dropped beside an object on the left edge: one at (0, 300)
  // suppresses the dot at (30, 300).
  if (at.x == CellWidth && FindObjectAt(TLocation{0, at.y})) return;
  PlotBlock(at.x, at.y, colour);
}

// Moves diagonally until one axis lines up, then straight. It steps before plotting, so the start
// gets no dot and the end does: {0, 15} to {4, 11} plots (1, 14), (2, 13), (3, 12) and (4, 11).
void TRadar::DrawRouteLine(TLocation from, TLocation to) {
  TLocation p = from;
  do {
    if (p.x < to.x) ++p.x; else if (p.x > to.x) --p.x;
    if (p.y < to.y) ++p.y; else if (p.y > to.y) --p.y;
    PlotRouteDot(TLocation{p.x * CellWidth, p.y * CellHeight}, Colour::RouteDot);
  } while (!SameLocation(p, to));
}

// ---- look-ups ----

TRoot* TRadar::FindObject(const std::string& name) const {
  for (auto& o : Objects)
    if (o->Name == name) return o.get();
  return nullptr;
}

TRoot* TRadar::FindObjectAt(TLocation at) const {
  for (auto& o : Objects)
    if (SameLocation(o->Location, at)) return o.get();
  return nullptr;
}

// The place first, the class only where the place matches: every movement step asks
// several of these, and a cast of every object on the list was a fifth of a tick.
template <class T>
static T* FindAt(const std::vector<std::unique_ptr<TRoot>>& objects, TLocation at) {
  for (auto& o : objects)
    if (SameLocation(o->Location, at))
      if (auto* t = dynamic_cast<T*>(o.get())) return t;
  return nullptr;
}

TCity* TRadar::FindCityAt(TLocation at) const { return FindAt<TCity>(Objects, at); }
TMountain* TRadar::FindMountainAt(TLocation at) const { return FindAt<TMountain>(Objects, at); }
TVor* TRadar::FindVorAt(TLocation at) const { return FindAt<TVor>(Objects, at); }
TAirport* TRadar::FindAirportAt(TLocation at) const { return FindAt<TAirport>(Objects, at); }

std::int32_t TRadar::CellFlags(TLocation at) const {
  std::int32_t flags = 0;
  const int c = at.x / CellWidth, r = at.y / CellHeight;
  // Integer division drops the remainder, so only exact grid points pass: x = 45 gives column 1,
  // and 1 * 30 is not 45.
  if (c * CellWidth == at.x && r * CellHeight == at.y) {
    flags = cfGridPoint;
    if (c == 0) flags += cfLeftEdge;
    else if (c == Columns - 1) flags += cfRightEdge;
    if (r == 0) flags += cfTopEdge;
    else if (r == Rows - 1) flags += cfBottomEdge;
    // Still equal means no edge was added, so VORs and airports are looked for inside the grid and
    // cities only on its border.
    if (flags == cfGridPoint) {
      if (FindVorAt(at)) flags += cfVor;
      else if (FindAirportAt(at)) flags += cfAirport;
    } else if (FindCityAt(at)) {
      flags += cfExitFix;
    }
  }
  if (Storm && Storm->Covers(at)) flags += cfStorm;
  if (FindMountainAt(at)) flags += cfMountain;
  return flags;
}

// ---- aircraft bookkeeping ----

void TRadar::AssignLetter(std::unique_ptr<TAirplane> airplane) {
  // Letters go round in turn: the first free slot after the last one used, then from 1 again.
  // After 26 the search starts over at 1, which delays the reuse of a letter just freed.
  int slot = 0;
  for (int n = 1; n <= MaxAirplanes && !slot; ++n)
    if (!slots_[size_t(n)] && n > LastLetterUsed) slot = n;
  for (int n = 1; n <= MaxAirplanes && !slot; ++n)
    if (!slots_[size_t(n)]) slot = n;
  if (!slot) return;  // all 26 taken: callers check the count first
  airplane->Letter = slot;
  LastLetterUsed = slot;
  ++AirplaneCount;
  slots_[size_t(slot)] = std::move(airplane);
}

std::string TRadar::NewFlightNumber() {
  for (;;) {
    char buf[8];
    // Separate statements fix the order of the draws; as arguments of one call their order would
    // be unspecified.
    const int a = Random().Random(9);
    const int b = Random().Random(9);
    const int c = Random().Random(9);
    std::snprintf(buf, sizeof buf, "%d%d%d", a, b, c);
    bool taken = false;
    // A number is refused if it occurs anywhere in an active call sign, and three new digits are
    // drawn.
    for (int n = 1; n <= MaxAirplanes && !taken; ++n)
      if (slots_[size_t(n)] && slots_[size_t(n)]->CallSign.find(buf) != std::string::npos) taken = true;
    if (!taken) return buf;
  }
}

void TRadar::DestroyAirplane(TAirplane* airplane) {
  if (!airplane) return;
  const int n = airplane->Letter;
  // The slot must hold this very aircraft; one that is no longer in its slot is left alone, even
  // if its letter has been given to another.
  if (n >= 1 && n <= MaxAirplanes && slots_[size_t(n)].get() == airplane) {
    slots_[size_t(n)].reset();
  }
}
