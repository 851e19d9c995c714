/*
 * Cuts a text into lines in a single pass, and builds one back with a line end after every line,
 * the last included.
 */
#include "base/StringList.h"


namespace StringList {

TStringList SplitLines(const std::string& text) {
  TStringList lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      // CR LF counts once: "a\r\n\r\nb" gives a, an empty line and b.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  // Text that finishes with a line end adds no empty last line.
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::string JoinCrLf(const TStringList& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

}  // namespace StringList
