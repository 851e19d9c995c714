#pragma once
// The debrief of a shift: the timeline of its replayed log (Timeline.h), told as
// text, markdown or JSON, followed by the statistics and the evaluation the game gave
// it. See docs/report.md.
#include <iosfwd>
#include <optional>
#include <string>

#include "report/Timeline.h"

enum class TReportFormat { Text, Markdown, Json };

// "text", "markdown" or "json"; false for anything else.
bool ParseReportFormat(const std::string& name, TReportFormat& format);

// The names the JSON gives events ("entered", "took off", ... "fuel emergency") and
// causes ("mountain", "storm", "airport", "collision", "fuel"; "fix", "altitude";
// empty for none).
const char* ReportEventName(TReportEventKind event);
const char* ReportCauseName(TReportCause cause);

std::string FormatShiftReport(const TShiftReport& report, TReportFormat format);

// The command line's --report: reads the file, prints the report on out. Returns 0,
// 1 when the log cannot be replayed, 2 when the file cannot be read (the reason goes
// to err in both cases).
int RunReport(const std::string& file, TReportFormat format, std::optional<unsigned long long> seed,
              std::ostream& out, std::ostream& err);
