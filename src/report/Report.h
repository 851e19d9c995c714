#pragma once
// The debrief of a shift: the timeline of its replayed log (Timeline.h), told as
// text, markdown or JSON, followed by the statistics and the evaluation the game gave
// it. See docs/report.md.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "report/Timeline.h"

// Png is the picture of the shift (Picture.h).
enum class TReportFormat { Text, Markdown, Json, Png };

// "text", "markdown", "json" or "png"; false for anything else.
bool ParseReportFormat(const std::string& name, TReportFormat& format);

// The names the JSON gives events ("entered", "took off", ... "fuel emergency") and
// causes ("mountain", "storm", "airport", "collision", "fuel"; "fix", "altitude";
// empty for none).
const char* ReportEventName(TReportEventKind event);
const char* ReportCauseName(TReportCause cause);

// The report in words (text for Png, which is no wording: see RenderShiftReport).
std::string FormatShiftReport(const TShiftReport& report, TReportFormat format);

// The report as the format has it: text, or the PNG's bytes.
std::string RenderShiftReport(const TShiftReport& report, TReportFormat format);

// The seed a report draws its call signs from when none is given: a hash of the
// log's text, so the same log gives the same report byte for byte.
std::uint64_t ReportSeed(const TStringList& log);

// The command line's --report: reads the file, writes the report on out, or into the
// file outFile when one is named (whole or not at all: a file already there stays as
// it was until the new one is complete). Returns 0; 1 when the file is not a log that
// can be replayed (too large, damaged) or the report cannot be made or written on
// out; 2 when the file cannot be read or outFile cannot be written (the reason goes
// to err in each case).
int RunReport(const std::string& file, TReportFormat format, std::optional<unsigned long long> seed,
              std::ostream& out, std::ostream& err, const std::string& outFile = std::string());
