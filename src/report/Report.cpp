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

int RunReport(const std::string& file, TReportFormat format, std::optional<unsigned long long> seed,
              std::ostream& out, std::ostream& err, const std::string& outFile) {
  if (!Platform::FileExists(file) || Platform::IsFolder(file) || !Platform::CanRead(file)) {
    err << "tarmivo: cannot read the replay log '" << file << "'\n";
    return 2;
  }
  TStringList lines;
  try {
    // Read as the game reads a replay the player picks, with its limits on size.
    TLogForm reader;
    reader.LoadFile(file);
    lines = std::move(reader.Memo);
  } catch (const std::exception& e) {
    err << "tarmivo: " << e.what() << "\n";
    return 2;
  }
  // Call signs are drawn as in any replay; --seed makes them the same on every run.
  TRandom random;
  if (seed) random.Seed(*seed);
  else random.Randomize();
  std::string content;
  try {
    content = RenderShiftReport(BuildShiftReport(lines, file, random), format);
  } catch (const std::exception& e) {
    err << "tarmivo: " << e.what() << "\n";
    return 1;
  }
  if (outFile.empty()) {
    out.write(content.data(), std::streamsize(content.size()));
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
