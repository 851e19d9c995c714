#pragma once
// String lists as the game uses them: a text split into lines (CR, LF or CR LF end a
// line) and joined again with CR LF line ends. Platform::ReadLines and WriteLines
// (platform/DataFiles.h) do the same with files.
#include <string>
#include <vector>

using TStringList = std::vector<std::string>;

namespace StringList {
TStringList SplitLines(const std::string& text);
std::string JoinCrLf(const TStringList& lines);
}  // namespace StringList
