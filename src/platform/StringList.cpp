/*
 * Turns text into a list of lines and back, and carries both to and from disk. Files are opened in
 * binary mode, so SplitLines sees the line ends as stored and those of JoinCrLf are written
 * unchanged. A file with mixed line ends therefore comes out with CR LF throughout once loaded and
 * saved.
 */
#include "platform/StringList.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace StringList {

TStringList SplitLines(const std::string& text) {
  TStringList lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      // Skips the LF of a CR LF pair, which would otherwise add an empty line: "a\r\nb" gives two
      // lines, not three.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  // A last line without a line end still counts, but a closing line end adds no empty line: "a\n"
  // gives one line.
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

TStringList LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open file \"" + path + "\". " + std::strerror(errno));
  std::ostringstream ss;
  ss << in.rdbuf();
  return SplitLines(ss.str());
}

std::string JoinCrLf(const TStringList& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

void SaveToFile(const TStringList& lines, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("Cannot create file \"" + path + "\". " + std::strerror(errno));
  const std::string text = JoinCrLf(lines);
  out.write(text.data(), std::streamsize(text.size()));
  // Brings buffered write errors out before the check; the destructor would swallow them.
  out.flush();
  if (!out) throw std::runtime_error("Cannot write file \"" + path + "\". " + std::strerror(errno));
}

}  // namespace StringList
