// The picture of a shift (report/Picture.h): drawn from the report's timeline, so
// every track must end in the colour of the outcome the timeline gives it, and every
// conflict and crash marker must stand where the timeline says the aircraft were.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/Png.h"
#include "platform/Random.h"
#include "report/Picture.h"
#include "report/Report.h"
#include "ui/Colours.h"
#include "platform/DataFiles.h"

namespace {

const std::string kTests = TARMIVO_TEST_DIR;

TStringList ReadLog(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  TStringList lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A PNG as the game writes them (8-bit RGB, one IDAT, unfiltered rows).
TBitmap DecodePng(const std::string& png) {
  auto be32 = [&](size_t at) {
    return std::uint32_t(std::uint8_t(png[at])) << 24 | std::uint32_t(std::uint8_t(png[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(png[at + 2])) << 8 | std::uint32_t(std::uint8_t(png[at + 3]));
  };
  if (png.size() < 33 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return TBitmap();
  const int w = int(be32(16)), h = int(be32(20));
  std::string idat;
  for (size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t length = be32(at);
    if (png.compare(at + 4, 4, "IDAT") == 0) idat += png.substr(at + 8, length);
    at += 12 + length;
  }
  std::string raw(size_t(h) * (size_t(w) * 3 + 1), '\0');
  uLongf size = uLongf(raw.size());
  if (uncompress(reinterpret_cast<Bytef*>(&raw[0]), &size, reinterpret_cast<const Bytef*>(idat.data()),
                 uLong(idat.size())) != Z_OK)
    return TBitmap();
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t at = size_t(y) * (size_t(w) * 3 + 1) + 1 + size_t(x) * 3;
      b.SetPixel(x, y, RGBColor(std::uint8_t(raw[at]), std::uint8_t(raw[at + 1]), std::uint8_t(raw[at + 2])));
    }
  return b;
}

TShiftReport Report(const TStringList& log) {
  return BuildShiftReport(log, "shift.txt", TRandom(1));  // the call signs on the picture
}

// How each track ended, told from the timeline's events alone.
std::vector<TTrackOutcome> OutcomesOf(const TShiftReport& r) {
  std::vector<TTrackOutcome> out(r.Tracks.size(), TTrackOutcome::StillUp);
  const std::map<TReportEventKind, TTrackOutcome> ends = {{TReportEventKind::Landed, TTrackOutcome::Landed},
                                                          {TReportEventKind::HandedOff, TTrackOutcome::HandedOff},
                                                          {TReportEventKind::Crashed, TTrackOutcome::Crashed},
                                                          {TReportEventKind::WrongExit, TTrackOutcome::WrongExit}};
  std::vector<bool> tookOff(r.Tracks.size(), false);
  for (const auto& e : r.Events) {
    if (ends.count(e.Event)) out.at(size_t(e.Track)) = ends.at(e.Event);
    if (e.Event == TReportEventKind::TookOff) tookOff.at(size_t(e.Track)) = true;
  }
  // A departure still on its airport's ground is not up at all.
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i] == TTrackOutcome::StillUp && r.Tracks[i].Departure && !tookOff[i]) out[i] = TTrackOutcome::NeverTookOff;
  return out;
}

// Where the track stood at a tick.
TLocation TrackAt(const TReportTrack& t, std::int32_t tick) {
  TLocation at;
  for (const auto& p : t.Points)
    if (p.Tick <= tick) at = p.At;
  return at;
}

std::string Where(TPicturePoint p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// The pixels a marker's ring runs through: left, right, above and below its middle.
std::vector<TPicturePoint> RingPixels(TPicturePoint m) {
  const int r = ShiftPictureMarkerRadius;
  return {{m.x - r, m.y}, {m.x + r, m.y}, {m.x, m.y - r}, {m.x, m.y + r}};
}

TStringList Lines(std::initializer_list<const char*> lines) { return TStringList(lines.begin(), lines.end()); }

TEST(ReportPicture, TracksEndInTheirOutcomesColourAndMarkersStandWhereTheTimelineSays) {
  SetC64Colours();
  const TStringList trainee = ReadLog(kTests + "/replays/Atlanta-Trainee.txt");
  const struct {
    const char* name;
    TStringList log;
    TTrackOutcome shows;  // an ending the case is there for
  } cases[] = {
      {"clean shift", trainee, TTrackOutcome::Landed},
      // WSH-ATL and TAM-ATL meet head on at 5000 ft.
      {"collision",
       Lines({"Start time:66000 map:Atlanta", "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:WA",
              "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:TA", "02000 end"}),
       TTrackOutcome::Crashed},
      {"storm loss", ReadLog(kTests + "/replays/NewYork-PrimeTime-Storm.txt"), TTrackOutcome::Crashed},
      // Turned away from its route, it leaves by the scope's edge.
      {"wrong exit",
       Lines({"Start time:66000 map:Atlanta", "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:WA",
              "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:CA", "00010 select a", "00010 left", "00010 left",
              "00010 issue", "01000 end"}),
       TTrackOutcome::WrongExit},
      {"cut off without its end line", TStringList(trainee.begin(), trainee.begin() + 60), TTrackOutcome::StillUp},
      // Two departures left waiting while an arrival comes in: the first is no
      // aircraft still up at the end.
      {"departure never cleared",
       Lines({"Start time:66000 map:Atlanta", "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:AC",
              "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:CA", "00200 end"}),
       TTrackOutcome::NeverTookOff},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TShiftReport r = Report(c.log);
    const TBitmap picture = DrawShiftPicture(r);
    ASSERT_EQ(picture.Width(), 1260);
    ASSERT_EQ(picture.Height(), 1080);
    EXPECT_TRUE(r.Warnings.empty());

    const std::vector<TTrackOutcome> outcomes = OutcomesOf(r);
    bool shown = false;
    // Tracks ending at one place show the worst of their endings.
    std::map<std::pair<int, int>, TTrackOutcome> worst;
    for (size_t i = 0; i < r.Tracks.size(); ++i) {
      if (r.Tracks[i].Points.empty()) continue;
      shown = shown || outcomes[i] == c.shows;
      const TPicturePoint end = ShiftPicturePoint(r.Tracks[i].Points.back().At);
      auto& w = worst.emplace(std::make_pair(end.x, end.y), outcomes[i]).first->second;
      if (OutcomeRank(outcomes[i]) > OutcomeRank(w)) w = outcomes[i];
    }
    EXPECT_TRUE(shown) << "the case shows no track of the ending it is there for";
    for (size_t i = 0; i < r.Tracks.size(); ++i) {
      if (r.Tracks[i].Points.empty()) continue;
      const TPicturePoint end = ShiftPicturePoint(r.Tracks[i].Points.back().At);
      EXPECT_EQ(picture.GetPixel(end.x, end.y), TrackColour(worst.at({end.x, end.y})))
          << r.Tracks[i].Letter << " " << r.Tracks[i].Plan << " ends at " << Where(end);
    }

    std::vector<TPicturePoint> crashes;
    for (const auto& e : r.Events) {
      if (e.Event != TReportEventKind::Crashed) continue;
      ASSERT_GE(e.Track, 0);
      const TReportTrack& t = r.Tracks[size_t(e.Track)];
      // It crashed where its track ends, and a collision where the other one was.
      EXPECT_TRUE(SameLocation(e.Position, t.Points.back().At));
      if (e.Cause == TReportCause::Collision) {
        bool partner = false;
        for (const auto& o : r.Tracks)
          partner = partner || (&o != &t && o.Letter == e.Other && SameLocation(TrackAt(o, e.Tick), e.Position));
        EXPECT_TRUE(partner) << "no aircraft " << e.Other << " where " << e.Letter << " crashed";
      }
      crashes.push_back(ShiftPicturePoint(e.Position));
      for (const TPicturePoint& p : RingPixels(crashes.back())) {
        EXPECT_EQ(picture.GetPixel(p.x, p.y), CrashMarkerColour()) << "crash marker of " << e.Letter << " at " << Where(p);
      }
    }
    for (const auto& e : r.Events) {
      if (e.Event != TReportEventKind::Conflict) continue;
      ASSERT_GE(e.Track, 0);
      ASSERT_GE(e.OtherTrack, 0);
      // Both were where their tracks had them as the tick began (it is found before
      // anything moves), and close enough to be in conflict.
      EXPECT_TRUE(SameLocation(TrackAt(r.Tracks[size_t(e.Track)], e.Tick - 1), e.Position));
      EXPECT_TRUE(SameLocation(TrackAt(r.Tracks[size_t(e.OtherTrack)], e.Tick - 1), e.OtherPosition));
      EXPECT_LT(Distance(e.Position, e.OtherPosition), 60);
      const TPicturePoint m =
          ShiftPicturePoint(TLocation{(e.Position.x + e.OtherPosition.x) / 2, (e.Position.y + e.OtherPosition.y) / 2});
      for (const TPicturePoint& p : RingPixels(m)) {
        // A crash marker is drawn over a conflict's.
        bool underCrash = false;
        for (const TPicturePoint& k : crashes)
          underCrash = underCrash || (std::abs(p.x - k.x) <= 16 && std::abs(p.y - k.y) <= 16);
        if (!underCrash) {
          EXPECT_EQ(picture.GetPixel(p.x, p.y), ConflictMarkerColour())
              << "conflict marker of " << e.Letter << " and " << e.Other << " at " << Where(p);
        }
      }
    }
  }
}

TEST(ReportPicture, GoldenShiftPixelForPixel) {
  // An autopilot's Prime Time shift over Atlanta: landings, hand-offs, conflicts and
  // an aircraft lost in the storm. A change made on purpose is looked at and then
  // committed: run with TARMIVO_REPORT_GOLDEN=write to write the new picture.
  SetC64Colours();
  const std::string golden = kTests + "/report/golden-shift.png";
  const TBitmap picture = DrawShiftPicture(Report(ReadLog(kTests + "/report/golden-shift.txt")));
  if (const char* w = std::getenv("TARMIVO_REPORT_GOLDEN"); w && std::string(w) == "write") {
    ASSERT_TRUE(Platform::WritePng(golden, picture));
  }
  const TBitmap expected = DecodePng(ReadFile(golden));
  ASSERT_EQ(expected.Width(), picture.Width()) << golden;
  ASSERT_EQ(expected.Height(), picture.Height()) << golden;
  int differing = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.GetPixel(x, y) != expected.GetPixel(x, y)) ++differing;
  if (differing) {
    const std::string seen = ::testing::TempDir() + "golden-shift-drawn.png";
    Platform::WritePng(seen, picture);
    ADD_FAILURE() << differing << " pixels differ from " << golden << "; the picture drawn is " << seen;
  }
}

TEST(ReportPicture, LogPictureIsTheSeededReportsPicture) {
  // The browser page draws the picture of a shift while the game goes on.
  SetC64Colours();
  const TStringList log = Lines({"Start time:66000 map:Atlanta", "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:WA",
                                 "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:TA", "00300 end"});
  TShiftReport report;
  const TBitmap picture = DrawLogPicture(log, "shift.txt", 1, &report);
  // Its call signs are those of --report --seed 1.
  const TShiftReport seeded = BuildShiftReport(log, "shift.txt", TRandom(1));
  ASSERT_EQ(report.Tracks.size(), 2u);
  EXPECT_EQ(report.Tracks[0].CallSign, seeded.Tracks[0].CallSign);
  EXPECT_EQ(report.Tracks[1].CallSign, seeded.Tracks[1].CallSign);
  EXPECT_EQ(EncodePng(picture), EncodePng(DrawShiftPicture(seeded)));
}

TEST(ReportPicture, OutFileIsWholeOrUntouched) {
  const std::string dir = ::testing::TempDir() + "report-picture-out/";
  std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir + name, std::ios::binary) << text;
    return dir + name;
  };
  const std::string good =
      write("good.txt", "Start time:66000 map:Atlanta\r\n00000 spawn spawn:0 fuel:9000 delay:0 flightplan:WA\r\n"
                        "00100 end\r\n");
  const std::string bad =
      write("bad.txt", "Start time:66000 map:Atlanta\r\n00000 spawn spawn:0 fuel:9000 delay:0 flightplan:WA\r\n"
                       "00050 frobnicate\r\n00100 end\r\n");
  std::ostringstream out, err;

  // A damaged log: the report's error and status, and no file.
  EXPECT_EQ(RunReport(bad, TReportFormat::Png, 1ull, out, err, dir + "new.png"), 1);
  EXPECT_NE(err.str().find("invalid command frobnicate"), std::string::npos) << err.str();
  EXPECT_FALSE(std::ifstream(dir + "new.png").good());
  // Nor is a picture already there touched.
  const std::string kept = write("kept.png", "an older picture");
  EXPECT_EQ(RunReport(bad, TReportFormat::Png, 1ull, out, err, kept), 1);
  EXPECT_EQ(ReadFile(kept), "an older picture");

  // A good one replaces it whole: the picture the report draws.
  EXPECT_EQ(RunReport(good, TReportFormat::Png, 1ull, out, err, kept), 0);
  EXPECT_TRUE(out.str().empty());
  EXPECT_EQ(ReadFile(kept), EncodePng(DrawShiftPicture(BuildShiftReport(ReadLog(good), good, TRandom(1)))));

  // A place that cannot take a file: status 2, and nothing left beside it.
  err.str("");
  EXPECT_EQ(RunReport(good, TReportFormat::Png, 1ull, out, err, dir + "no/such/folder.png"), 2);
  EXPECT_FALSE(err.str().empty());
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
