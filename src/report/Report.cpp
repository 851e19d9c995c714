#include "report/Report.h"

#include <exception>
#include <ostream>
#include <utility>

#include "platform/Files.h"
#include "platform/Random.h"
#include "replay/uReplay.h"

int RunReport(const std::string& file, TReportFormat format, std::optional<unsigned long long> seed,
              std::ostream& out, std::ostream& err) {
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
  if (seed) GameRandom().Seed(*seed);
  else GameRandom().Randomize();
  try {
    const TShiftReport report = BuildShiftReport(lines, file);
    out << FormatShiftReport(report, format);
  } catch (const std::exception& e) {
    err << "tarmivo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
