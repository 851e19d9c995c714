#include "report/Report.h"

#include <exception>
#include <ostream>
#include <utility>

#include "platform/Files.h"
#include "base/Png.h"
#include "platform/Random.h"
#include "platform/SafeFile.h"
#include "replay/ShiftLog.h"
#include "report/Picture.h"

std::string RenderShiftReport(const TShiftReport& report, TReportFormat format) {
  if (format == TReportFormat::Png) return EncodePng(DrawShiftPicture(report));
  return FormatShiftReport(report, format);
}

std::uint64_t ReportSeed(const TStringList& log) {
  // FNV-1a over the lines, each ended by a line feed: the same text, the same draw.
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::string& line : log) {
    for (const unsigned char c : line) hash = (hash ^ c) * 1099511628211ull;
    hash = (hash ^ '\n') * 1099511628211ull;
  }
  return hash;
}

int RunReport(const std::string& file, TReportFormat format, std::optional<unsigned long long> seed,
              std::ostream& out, std::ostream& err, const std::string& outFile) {
  if (!Platform::FileExists(file) || Platform::IsFolder(file) || !Platform::CanRead(file)) {
    err << "tarmivo: cannot read the replay log '" << file << "'\n";
    return 2;
  }
  TStringList lines;
  try {
    // Read as the game reads a replay the player picks, with its limits on size: a
    // file past them is a bad log like any other.
    TLogForm reader;
    reader.LoadFile(file);
    lines = std::move(reader.Memo);
  } catch (const std::exception& e) {
    err << "tarmivo: " << e.what() << "\n";
    return 1;
  }
  // Call signs are drawn as in any replay, from a generator seeded by the log itself
  // unless --seed says otherwise, so one log always gives the same report.
  const TRandom callSigns(seed ? std::uint64_t(*seed) : ReportSeed(lines));
  std::string content;
  try {
    content = RenderShiftReport(BuildShiftReport(lines, file, callSigns), format);
  } catch (const std::exception& e) {
    err << "tarmivo: " << e.what() << "\n";
    return 1;
  }
  if (content.empty()) {
    // Every format says something; nothing means the picture could not be encoded.
    err << "tarmivo: the report of '" << file << "' could not be made\n";
    return 1;
  }
  if (outFile.empty()) {
    out.write(content.data(), std::streamsize(content.size()));
    out.flush();
    if (!out) {
      err << "tarmivo: the report could not be written on standard output\n";
      return 1;
    }
    return 0;
  }
  try {
    Platform::ReplaceFile(outFile, content);
  } catch (const std::exception& e) {
    err << "tarmivo: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
