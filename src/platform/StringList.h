#pragma once
// String lists as the game uses them: load a text file line by line (CR, LF or CR LF
// end a line) and save one with CR LF line ends.
#include <string>
#include <vector>

using TStringList = std::vector<std::string>;

namespace StringList {
// Throws std::runtime_error with the reason when the file cannot be read.
TStringList LoadFromFile(const std::string& path);
TStringList SplitLines(const std::string& text);
// Throws std::runtime_error with the reason when the file cannot be written.
void SaveToFile(const TStringList& lines, const std::string& path);
std::string JoinCrLf(const TStringList& lines);
}  // namespace StringList
