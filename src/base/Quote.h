#pragma once
// How a message quotes a line (or a part of one) read from a file that may hold
// anything: a replay log, the settings file, a driver script.
#include <cstddef>
#include <string>

// The most characters of a line a message shows: one line of a message box stays
// narrower than a small screen.
constexpr std::size_t MaxQuotedChars = 60;

// The line as a message may show it: at most MaxQuotedChars characters, the last
// three "..." when the line was longer; every byte that is no printable character
// (a control byte, or one that is not part of a valid UTF-8 character) shows as '?'.
std::string QuoteLine(const std::string& line);
