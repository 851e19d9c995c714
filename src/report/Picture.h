#pragma once
// A picture of a whole shift, drawn from its report (Timeline.h) and nothing else:
// the scope as the game draws it at twice its size, every aircraft's track in the
// colour of how it ended, a marker with the clock time at every conflict and every
// crash, the storm's path, and a heading, a legend and a strip of the shift's clock
// in the game's block font. The command line writes it as a PNG (--format png), the
// browser page shows it under the game. See docs/report.md.
#include <cstdint>

#include "base/Bitmap.h"
#include "report/Timeline.h"

// NeverTookOff: a departure still waiting on the ground when the log stops.
enum class TTrackOutcome : std::uint8_t { StillUp, Landed, HandedOff, Crashed, WrongExit, NeverTookOff };

// Layout: the heading and legend, the scope (the game's scope rectangle, 630 x 420,
// at twice its size) and the clock strip, one under the other.
constexpr int ShiftPictureScale = 2;
constexpr int ShiftPictureWidth = 630 * ShiftPictureScale;
constexpr int ShiftPictureHeadingHeight = 150;
constexpr int ShiftPictureScopeTop = ShiftPictureHeadingHeight;
constexpr int ShiftPictureScopeHeight = 420 * ShiftPictureScale;
constexpr int ShiftPictureStripTop = ShiftPictureScopeTop + ShiftPictureScopeHeight;
constexpr int ShiftPictureHeight = ShiftPictureStripTop + 90;

// Conflict and crash markers are rings of this radius around where they happened,
// hollow so that the track under them still shows.
constexpr int ShiftPictureMarkerRadius = 10;

struct TPicturePoint {
  int x = 0, y = 0;
};

// The pixel of the picture where a scope location (scope units) is drawn: the middle
// of the block the game would draw there.
TPicturePoint ShiftPicturePoint(TLocation at);

// How each outcome, and the markers, are coloured.
TColor TrackColour(TTrackOutcome outcome);
TColor ConflictMarkerColour();
TColor CrashMarkerColour();

// Where tracks end at one place, the worst outcome is drawn over the others: a crash
// over a wrong exit over an aircraft still up over a hand-off, a landing or a
// departure that never took off.
int OutcomeRank(TTrackOutcome outcome);

// Draws the picture. Throws EReportError for a map the game does not have (a report
// made by BuildShiftReport always names one).
TBitmap DrawShiftPicture(const TShiftReport& report);

// The picture of a log, made beside a running game without disturbing it: the call
// signs are drawn from the seed (as --report's --seed draws them) and the game's
// generator is left as it was; the replay behind the report makes no sound. The
// report is kept in *report when asked for. Throws EReportError as BuildShiftReport.
TBitmap DrawLogPicture(const TStringList& log, const std::string& source, std::uint64_t seed,
                       TShiftReport* report = nullptr);
