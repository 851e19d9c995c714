#include "report/Picture.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/Platform.h"
#include "sim/MapRegistry.h"
#include "sim/Airport.h"
#include "sim/Scenery.h"
#include "base/Quote.h"
#include "platform/Random.h"
#include "sim/Clock.h"
#include "sim/Radar.h"
#include "ui/BlockFont.h"

namespace {

constexpr int S = ShiftPictureScale;
constexpr int ScopeBottom = ShiftPictureScopeTop + ShiftPictureScopeHeight;
constexpr int GlyphWidth = 16, GlyphHeight = 14;  // the small block font's
constexpr TColor Black = 0;
constexpr TColor HeadingText = RGBColor(255, 255, 255);
constexpr TColor QuietText = RGBColor(176, 176, 176);
constexpr TColor StormColour = RGBColor(176, 176, 176);

// The storm's danger box within its picture (TWeather::Covers), in scope units.
constexpr int StormLeft = 5, StormTop = 5, StormRight = 136, StormBottom = 115;

struct TBox {
  int Left, Top, Right, Bottom;  // right and bottom exclusive
};

bool OnScope(const TBox& b) {
  return b.Left >= 0 && b.Right <= ShiftPictureWidth && b.Top >= ShiftPictureScopeTop && b.Bottom <= ScopeBottom;
}

// A line from one pixel to another, drawn with a square brush of the given size; with
// a dash length, every other dash is left out.
void Line(TBitmap& b, TPicturePoint from, TPicturePoint to, TColor c, int dash = 0, int brush = S) {
  int x = from.x, y = from.y;
  const int dx = std::abs(to.x - x), dy = -std::abs(to.y - y);
  const int sx = x < to.x ? 1 : -1, sy = y < to.y ? 1 : -1;
  int err = dx + dy;
  for (int step = 0;; ++step) {
    if (dash == 0 || (step / dash) % 2 == 0)
      for (int k = 0; k < brush * brush; ++k) b.SetPixel(x + k % brush, y + k / brush, c);
    if (x == to.x && y == to.y) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// A ring around the pixel (integer distances, so every build draws the same pixels),
// outlined in black inside and out so that it shows on any background.
void Ring(TBitmap& b, TPicturePoint at, int radius, TColor c) {
  const int inner = (radius - 1) * (radius - 1), outer = (radius + 1) * (radius + 1);
  const int inside = (radius - 2) * (radius - 2), outside = (radius + 2) * (radius + 2);
  for (int dy = -radius - 2; dy <= radius + 2; ++dy)
    for (int dx = -radius - 2; dx <= radius + 2; ++dx) {
      const int d2 = dx * dx + dy * dy;
      if (d2 > inner && d2 < outer) b.SetPixel(at.x + dx, at.y + dy, c);
      else if ((d2 > inside && d2 <= inner) || (d2 >= outer && d2 < outside)) b.SetPixel(at.x + dx, at.y + dy, Black);
    }
}

int TextWidth(const std::string& text, int scale = 1) { return int(text.size()) * GlyphWidth * scale; }

// The small block font at a whole multiple of its size.
void Text(TBitmap& b, int x, int y, const std::string& text, TColor c, int scale = 1) {
  if (scale == 1) {
    BlockFont::DrawSmallText(b, x, y, text, c);
    return;
  }
  const TColor key = 0x010203;
  TBitmap t(TextWidth(text), GlyphHeight, key);
  BlockFont::DrawSmallText(t, 0, 0, text, c);
  for (int ty = 0; ty < t.Height(); ++ty)
    for (int tx = 0; tx < t.Width(); ++tx) {
      const TColor p = t.GetPixel(tx, ty);
      if (p == key) continue;
      for (int k = 0; k < scale * scale; ++k) b.SetPixel(x + tx * scale + k % scale, y + ty * scale + k / scale, p);
    }
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// Only what the block font can draw: anything else becomes a blank.
std::string Drawable(const std::string& s) {
  std::string o = Upper(s);
  for (char& c : o)
    if (!HasSmallGlyph(c)) c = ' ';
  return o;
}

std::vector<TTrackOutcome> Outcomes(const TShiftReport& r) {
  std::vector<TTrackOutcome> out(r.Tracks.size(), TTrackOutcome::StillUp);
  std::vector<bool> tookOff(r.Tracks.size(), false);
  for (const auto& e : r.Events) {
    if (e.Track < 0 || std::size_t(e.Track) >= out.size()) continue;
    switch (e.Event) {
      case TReportEventKind::Landed: out[size_t(e.Track)] = TTrackOutcome::Landed; break;
      case TReportEventKind::HandedOff: out[size_t(e.Track)] = TTrackOutcome::HandedOff; break;
      case TReportEventKind::Crashed: out[size_t(e.Track)] = TTrackOutcome::Crashed; break;
      case TReportEventKind::WrongExit: out[size_t(e.Track)] = TTrackOutcome::WrongExit; break;
      case TReportEventKind::TookOff: tookOff[size_t(e.Track)] = true; break;
      default: break;
    }
  }
  for (std::size_t i = 0; i < out.size(); ++i)
    if (out[i] == TTrackOutcome::StillUp && r.Tracks[i].Departure && !tookOff[i]) out[i] = TTrackOutcome::NeverTookOff;
  return out;
}

// How much of the scope the boxes taken so far cover, pixel by pixel, counted once
// for every box over a pixel: what a box would cover is then a few sums however many
// boxes there are. Each row keeps its counts summed from the left.
class TCoverage {
 public:
  TCoverage() : rows_(std::size_t(ScopeBottom - ShiftPictureScopeTop) * (ShiftPictureWidth + 1), 0) {}

  void Add(const TBox& box) {
    const TBox b = Clip(box);
    for (int y = b.Top; y < b.Bottom; ++y) {
      std::int64_t* row = Row(y);
      for (int x = b.Left + 1; x <= ShiftPictureWidth; ++x) row[x] += std::min(x, b.Right) - b.Left;
    }
  }

  // The pixels of box under taken boxes, one for every box over each.
  std::int64_t Covered(const TBox& box) const {
    const TBox b = Clip(box);
    std::int64_t sum = 0;
    for (int y = b.Top; y < b.Bottom; ++y) sum += Row(y)[b.Right] - Row(y)[b.Left];
    return sum;
  }

 private:
  static TBox Clip(const TBox& b) {
    TBox c{std::max(b.Left, 0), std::max(b.Top, ShiftPictureScopeTop), std::min(b.Right, ShiftPictureWidth),
           std::min(b.Bottom, ScopeBottom)};
    if (c.Right < c.Left) c.Right = c.Left;
    if (c.Bottom < c.Top) c.Bottom = c.Top;
    return c;
  }
  std::int64_t* Row(int y) { return &rows_[std::size_t(y - ShiftPictureScopeTop) * (ShiftPictureWidth + 1)]; }
  const std::int64_t* Row(int y) const {
    return &rows_[std::size_t(y - ShiftPictureScopeTop) * (ShiftPictureWidth + 1)];
  }

  std::vector<std::int64_t> rows_;
};

// Texts beside places on the scope, each put where it covers no other text, track end
// or marker when there is such a place near it. They are asked for in any order and
// placed when drawn, the more important first: crashes, conflicts, the storm, then the
// aircraft's names.
enum TLabelRank { lrCrash, lrConflict, lrStorm, lrAircraft };

class TLabels {
 public:
  void Reserve(const TBox& b) { taken_.Add(b); }

  void Add(TLabelRank rank, TPicturePoint at, const std::string& text, TColor c) {
    wanted_.push_back(TWanted{rank, at, text, c});
  }

  void Draw(TBitmap& b) {
    std::stable_sort(wanted_.begin(), wanted_.end(),
                     [](const TWanted& x, const TWanted& y) { return x.Rank < y.Rank; });
    for (const TWanted& w : wanted_) Place(b, w.At, w.Text, w.Colour);
    wanted_.clear();
  }

 private:
  struct TWanted {
    TLabelRank Rank;
    TPicturePoint At;
    std::string Text;
    TColor Colour;
  };

  void Place(TBitmap& b, TPicturePoint at, const std::string& text, TColor c) {
    const int w = TextWidth(text) + 4, h = GlyphHeight + 4;
    const int right = at.x + 10, left = at.x - 10 - w, below = at.y + 6, above = at.y - 6 - h;
    std::vector<TBox> tries;
    for (int k = 0; k <= 24; ++k)
      for (int side = 0; side < 4; ++side) {
        const int x = side % 2 == 0 ? right : left;
        const int y = side < 2 ? below + k * (h + 2) : above - k * (h + 2);
        tries.push_back(TBox{x, y, x + w, y + h});
      }
    // The nearest free place; where every place near is taken, the one that covers
    // the least.
    std::size_t chosen = tries.size();
    std::int64_t least = 0;
    for (std::size_t i = 0; i < tries.size(); ++i) {
      if (!OnScope(tries[i])) continue;
      const std::int64_t covered = taken_.Covered(tries[i]);
      if (chosen == tries.size() || covered < least) {
        chosen = i;
        least = covered;
      }
      if (covered == 0) break;
    }
    if (chosen == tries.size()) return;
    const TBox box = tries[chosen];
    taken_.Add(box);
    // Pushed away from its place by others: a thin line leads back to it.
    if (chosen >= 4) {
      const TPicturePoint corner{box.Left < at.x ? box.Right - 1 : box.Left, box.Top < at.y ? box.Bottom - 1 : box.Top};
      Line(b, at, corner, c, 1, 1);
    }
    b.FillRect(box.Left, box.Top, box.Right, box.Bottom, Black);
    Text(b, box.Left + 2, box.Top + 2, text, c);
  }

  TCoverage taken_;
  std::vector<TWanted> wanted_;
};

TBox Around(TPicturePoint p, int r) { return TBox{p.x - r, p.y - r, p.x + r + 2, p.y + r + 2}; }

// The box of the picture that a piece of the scope (scope units) covers.
TBox ScopeBox(int left, int top, int right, int bottom) {
  const TPicturePoint a = ShiftPicturePoint(TLocation{left, top}), z = ShiftPicturePoint(TLocation{right, bottom});
  return TBox{a.x, a.y, z.x, z.y};
}

void DrawScope(TBitmap& b, const TShiftReport& r, TLabels& labels) {
  std::unique_ptr<TRadar> radar = CreateMapByName(r.MapName);
  if (!radar) radar = MapFile::CreateNamed(r.MapName, {Platform::MapsFolder(), Platform::ShippedMapsFolder()});
  if (!radar) throw EReportError("the report names no map of the game (\"" + QuoteLine(r.MapName) + "\")");
  radar->StartTimeOfDay = r.StartTimeOfDay;
  // The scope as a fresh radar of the map shows it before its first tick.
  TBitmap frame(radar->Scope.Right, radar->Scope.Bottom);
  radar->Draw(0, 0, frame);
  for (int y = radar->Scope.Top; y < radar->Scope.Bottom; ++y)
    for (int x = radar->Scope.Left; x < radar->Scope.Right; ++x) {
      const TColor c = frame.GetPixel(x, y);
      const int px = (x - radar->Scope.Left) * S, py = ShiftPictureScopeTop + (y - radar->Scope.Top) * S;
      for (int k = 0; k < S * S; ++k) b.SetPixel(px + k % S, py + k / S, c);
    }
  // The map's names and pictures stay readable: no text goes over them. An exit fix's
  // name is where the fix says; the airports' names lie below or beside them.
  for (const auto& o : radar->Objects) {
    const TLocation at = o->Location;
    labels.Reserve(ScopeBox(at.x - 9, at.y - 9, at.x + 12, at.y + 12));
    if (const auto* c = dynamic_cast<const TCity*>(o.get())) {
      const TPicturePoint p{c->LabelX * S, ShiftPictureScopeTop + c->LabelY * S};
      labels.Reserve(TBox{p.x, p.y, p.x + TextWidth(c->CityName) * S, p.y + GlyphHeight * S});
    } else if (dynamic_cast<const TAirport*>(o.get())) {
      labels.Reserve(ScopeBox(at.x - 24, at.y - 24, at.x + 40, at.y + 42));
    }
  }
}

// The storm's danger box as it stood at a point of its path.
void StormBox(TBitmap& b, TLocation corner) {
  const TPicturePoint a = ShiftPicturePoint(TLocation{corner.x + StormLeft, corner.y + StormTop});
  const TPicturePoint z = ShiftPicturePoint(TLocation{corner.x + StormRight, corner.y + StormBottom});
  Line(b, a, TPicturePoint{z.x, a.y}, StormColour, 4);
  Line(b, TPicturePoint{z.x, a.y}, z, StormColour, 4);
  Line(b, z, TPicturePoint{a.x, z.y}, StormColour, 4);
  Line(b, TPicturePoint{a.x, z.y}, a, StormColour, 4);
}

TLocation StormMiddle(TLocation corner) {
  return TLocation{corner.x + (StormLeft + StormRight) / 2, corner.y + (StormTop + StormBottom) / 2};
}

void DrawStorm(TBitmap& b, const TShiftReport& r, TLabels& labels) {
  // The part of its way on which its middle was over the scope.
  std::vector<TReportPoint> shown;
  for (const TReportPoint& p : r.StormPath) {
    const TLocation m = StormMiddle(p.At);
    if (m.x >= 0 && m.x <= 600 && m.y >= 0 && m.y <= 400) shown.push_back(p);
  }
  if (shown.empty()) return;
  StormBox(b, shown.front().At);
  if (shown.size() > 1) StormBox(b, shown.back().At);
  for (std::size_t i = 1; i < shown.size(); ++i)
    Line(b, ShiftPicturePoint(StormMiddle(shown[i - 1].At)), ShiftPicturePoint(StormMiddle(shown[i].At)),
         StormColour);
  // Still over the scope at its last move: it was there when the shift ended.
  const bool stayed = shown.back().Tick == r.StormPath.back().Tick;
  const std::int32_t until = stayed ? r.Stats.TicksPlayed : shown.back().Tick;
  labels.Add(lrStorm, ShiftPicturePoint(StormMiddle(shown.front().At)),
               "STORM " + FormatClock(r.StartTimeOfDay + shown.front().Tick), StormColour);
  if (shown.size() > 1)
    labels.Add(lrStorm, ShiftPicturePoint(StormMiddle(shown.back().At)),
                 "STORM " + FormatClock(r.StartTimeOfDay + until), StormColour);
}

std::string CrashLabel(const TShiftReport& r, const TReportEvent& e) {
  std::string what;
  switch (e.Cause) {
    case TReportCause::Mountain: what = "MOUNTAIN"; break;
    case TReportCause::Storm: what = "STORM"; break;
    case TReportCause::Collision: what = e.Other.empty() ? "AIRCRAFT" : "INTO " + e.Other; break;
    case TReportCause::Fuel: what = "NO FUEL"; break;
    case TReportCause::Airport: what = e.Place.empty() ? "AIRPORT" : e.Place; break;
    default: break;
  }
  return Drawable(FormatClock(r.StartTimeOfDay + e.Tick) + " " + e.Letter + " " + what);
}

void Swatch(TBitmap& b, int x, int y, TColor c) {
  for (int k = 0; k < 4; ++k) Line(b, TPicturePoint{x, y + 6 + k % 2}, TPicturePoint{x + 27, y + 6 + k % 2}, c);
}

void DrawHeading(TBitmap& b, const TShiftReport& r) {
  b.FillRect(0, 0, ShiftPictureWidth, ShiftPictureHeadingHeight, Black);
  const char* timeOfDay = TimeOfDayName(r.StartTimeOfDay);
  Text(b, 12, 8, Drawable(r.MapName + (timeOfDay ? std::string("  ") + timeOfDay : std::string())), HeadingText, 2);
  const TShiftEvaluation& e = r.Evaluation;
  std::string shift = "SHIFT " + FormatClock(r.StartTimeOfDay) + " TO " +
                      FormatClock(r.StartTimeOfDay + r.Stats.TicksPlayed);
  if (!r.EndLineReached) shift += "  THE LOG STOPS HERE";
  Text(b, 12, 44, shift, HeadingText);
  const std::string verdict = e.GameOver ? "GAME OVER" : e.Promoted ? "PROMOTED" : "NOT PROMOTED";
  Text(b, ShiftPictureWidth - 12 - TextWidth(verdict), 44, verdict,
       e.GameOver ? TrackColour(TTrackOutcome::Crashed) : HeadingText);
  Text(b, 12, 66,
       "CRASHES " + std::to_string(e.Crashes) + "  BAD EXITS " + std::to_string(e.BadExits) + "  CONFLICT MIN " +
           std::to_string(e.ConflictMinutes) + "  DELAY MIN " + std::to_string(e.DelayMinutes) + "  COMPLETED " +
           std::to_string(e.FlightCompletions),
       HeadingText);

  int x = 12;
  const struct {
    TTrackOutcome Outcome;
    const char* Name;
  } tracks[] = {{TTrackOutcome::Landed, "LANDED"},
                {TTrackOutcome::HandedOff, "HANDED OFF"},
                {TTrackOutcome::Crashed, "CRASHED"},
                {TTrackOutcome::WrongExit, "WRONG EXIT"},
                {TTrackOutcome::StillUp, "STILL UP AT THE END"},
                {TTrackOutcome::NeverTookOff, "NEVER TOOK OFF"}};
  // The last of them begins the second line, which the markers go on with.
  int y = 94;
  for (const auto& t : tracks) {
    if (t.Outcome == TTrackOutcome::NeverTookOff) {
      x = 12;
      y = 118;
    }
    Swatch(b, x, y, TrackColour(t.Outcome));
    Text(b, x + 36, y, t.Name, QuietText);
    x += 36 + TextWidth(t.Name) + 28;
  }
  Ring(b, TPicturePoint{x + 12, 124}, 8, ConflictMarkerColour());
  Text(b, x + 36, 118, "CONFLICT", QuietText);
  x += 36 + TextWidth("CONFLICT") + 28;
  Ring(b, TPicturePoint{x + 12, 124}, 8, CrashMarkerColour());
  Text(b, x + 36, 118, "CRASH", QuietText);
  x += 36 + TextWidth("CRASH") + 28;
  if (r.Storm) {
    Line(b, TPicturePoint{x, 124}, TPicturePoint{x + 27, 124}, StormColour, 4);
    Text(b, x + 36, 118, "STORM", QuietText);
    x += 36 + TextWidth("STORM") + 28;
  }
  const std::string note = "CALL SIGNS DRAWN AFRESH";
  Text(b, ShiftPictureWidth - 12 - TextWidth(note), 118, note, QuietText);
}

// The shift's clock from its start to its end, with its conflicts as bars as long as
// they lasted and its crashes as strokes.
void DrawStrip(TBitmap& b, const TShiftReport& r) {
  const int top = ShiftPictureStripTop;
  b.FillRect(0, top, ShiftPictureWidth, ShiftPictureHeight, Black);
  const int x0 = 16, x1 = ShiftPictureWidth - 18, axis = top + 44;
  const std::int32_t length = std::max<std::int32_t>(r.Stats.TicksPlayed, 1);
  auto at = [&](std::int32_t tick) { return x0 + int((std::int64_t(x1 - x0) * std::clamp(tick, 0, length)) / length); };
  Line(b, TPicturePoint{x0, axis}, TPicturePoint{x1, axis}, QuietText);
  for (std::int32_t t = 0; t <= r.Stats.TicksPlayed; t += TicksPerMinute) {
    const bool labelled = t % (5 * TicksPerMinute) == 0;
    Line(b, TPicturePoint{at(t), axis}, TPicturePoint{at(t), axis + (labelled ? 8 : 4)}, QuietText);
    if (!labelled) continue;
    const std::string clock = FormatClock(r.StartTimeOfDay + t).substr(0, 5);
    Text(b, std::clamp(at(t) - TextWidth(clock) / 2, 2, ShiftPictureWidth - 2 - TextWidth(clock)), axis + 14, clock,
         QuietText);
  }
  for (const auto& e : r.Events) {
    if (e.Event == TReportEventKind::Conflict)
      b.FillRect(at(e.Tick), axis - 22, std::max(at(e.UntilTick + 1), at(e.Tick) + 2), axis - 10,
                 ConflictMarkerColour());
  }
  for (const auto& e : r.Events)
    if (e.Event == TReportEventKind::Crashed) b.FillRect(at(e.Tick) - 1, axis - 34, at(e.Tick) + 3, axis, CrashMarkerColour());
}

}  // namespace

TPicturePoint ShiftPicturePoint(TLocation at) {
  // The scope draws location (x, y) as the block at (5 + x, 5 + y) of its rectangle.
  return TPicturePoint{S * (5 + at.x) + S, ShiftPictureScopeTop + S * (5 + at.y) + S};
}

TColor TrackColour(TTrackOutcome outcome) {
  switch (outcome) {
    case TTrackOutcome::Landed: return RGBColor(64, 224, 64);
    case TTrackOutcome::HandedOff: return RGBColor(64, 224, 255);
    case TTrackOutcome::Crashed: return RGBColor(255, 48, 48);
    case TTrackOutcome::WrongExit: return RGBColor(255, 160, 0);
    case TTrackOutcome::NeverTookOff: return RGBColor(190, 170, 120);
    case TTrackOutcome::StillUp: break;
  }
  return RGBColor(255, 255, 255);
}

TColor ConflictMarkerColour() { return RGBColor(255, 64, 255); }
TColor CrashMarkerColour() { return RGBColor(255, 255, 64); }

int OutcomeRank(TTrackOutcome outcome) {
  switch (outcome) {
    case TTrackOutcome::Landed:
    case TTrackOutcome::HandedOff:
    case TTrackOutcome::NeverTookOff: return 0;
    case TTrackOutcome::StillUp: return 1;
    case TTrackOutcome::WrongExit: return 2;
    case TTrackOutcome::Crashed: return 3;
  }
  return 0;
}

TBitmap DrawLogPicture(const TStringList& log, const std::string& source, std::uint64_t seed, TShiftReport* report) {
  TShiftReport r = BuildShiftReport(log, source, TRandom(seed));
  TBitmap picture = DrawShiftPicture(r);
  if (report) *report = std::move(r);
  return picture;
}

TBitmap DrawShiftPicture(const TShiftReport& r) {
  TBitmap b(ShiftPictureWidth, ShiftPictureHeight);
  TLabels labels;
  DrawScope(b, r, labels);
  const std::vector<TTrackOutcome> outcomes = Outcomes(r);
  // Worse endings are drawn last, over the others.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < r.Tracks.size(); ++i)
    if (!r.Tracks[i].Points.empty()) order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t z) { return OutcomeRank(outcomes[a]) < OutcomeRank(outcomes[z]); });

  // Track ends and markers stay clear of the texts.
  for (std::size_t i : order) labels.Reserve(Around(ShiftPicturePoint(r.Tracks[i].Points.back().At), 5));
  std::vector<const TReportEvent*> conflicts, crashes;
  for (const auto& e : r.Events) {
    if (e.Event == TReportEventKind::Conflict && e.Position.x >= 0 && e.OtherPosition.x >= 0) conflicts.push_back(&e);
    if (e.Event == TReportEventKind::Crashed && e.Position.x >= 0) crashes.push_back(&e);
  }
  auto conflictPoint = [](const TReportEvent& e) {
    return ShiftPicturePoint(
        TLocation{(e.Position.x + e.OtherPosition.x) / 2, (e.Position.y + e.OtherPosition.y) / 2});
  };
  for (const auto* e : conflicts) labels.Reserve(Around(conflictPoint(*e), ShiftPictureMarkerRadius + 2));
  for (const auto* e : crashes) labels.Reserve(Around(ShiftPicturePoint(e->Position), ShiftPictureMarkerRadius + 8));

  DrawStorm(b, r, labels);
  for (std::size_t i : order) {
    const auto& points = r.Tracks[i].Points;
    for (std::size_t k = 1; k < points.size(); ++k)
      Line(b, ShiftPicturePoint(points[k - 1].At), ShiftPicturePoint(points[k].At), TrackColour(outcomes[i]));
  }
  // The two of a conflict, joined where they were.
  for (const auto* e : conflicts)
    Line(b, ShiftPicturePoint(e->Position), ShiftPicturePoint(e->OtherPosition), ConflictMarkerColour(), 2);
  for (std::size_t i : order) {
    const TReportTrack& t = r.Tracks[i];
    labels.Add(lrAircraft, ShiftPicturePoint(t.Points.front().At), Drawable(t.Letter + " " + t.CallSign),
                 TrackColour(outcomes[i]));
  }
  for (const auto* e : conflicts)
    labels.Add(lrConflict, conflictPoint(*e),
                 Drawable(FormatClock(r.StartTimeOfDay + e->Tick) + " " + e->Letter + "-" + e->Other),
                 ConflictMarkerColour());
  for (const auto* e : crashes)
    labels.Add(lrCrash, ShiftPicturePoint(e->Position), CrashLabel(r, *e), CrashMarkerColour());
  labels.Draw(b);

  for (std::size_t i : order) {
    const TPicturePoint p = ShiftPicturePoint(r.Tracks[i].Points.back().At);
    b.FillRect(p.x - 3, p.y - 3, p.x + 5, p.y + 5, TrackColour(outcomes[i]));
  }
  for (const auto* e : conflicts) {
    const TPicturePoint p = conflictPoint(*e);
    Ring(b, p, ShiftPictureMarkerRadius, ConflictMarkerColour());
  }
  for (const auto* e : crashes) {
    const TPicturePoint p = ShiftPicturePoint(e->Position);
    Ring(b, p, ShiftPictureMarkerRadius, CrashMarkerColour());
    // Sparks: a crash is told from a conflict by its shape too.
    for (int sx : {-1, 1})
      for (int sy : {-1, 1})
        Line(b, TPicturePoint{p.x + sx * 10, p.y + sy * 10}, TPicturePoint{p.x + sx * 14, p.y + sy * 14},
             CrashMarkerColour());
  }
  DrawHeading(b, r);
  DrawStrip(b, r);
  return b;
}
