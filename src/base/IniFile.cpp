/*
 * Parses INI text into sections and entries, looks values up, changes them and writes them out
 * again. Both levels pair a vector, which keeps the order for ToText, with a map from the
 * lower-case name to a position in that vector. Entries are added at the end and not removed
 * singly, so the positions stay right. Loading and writing share SectionFor, which finds or adds a
 * section, and the readers go through Find, which adds nothing.
 */
#include "base/IniFile.h"

#include <stdexcept>


namespace {

// Bytes outside A to Z pass unchanged, so accented letters still differ by case.
std::string Lower(const std::string& s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s, size_t from, size_t to) {
  while (from < to && IsBlank(s[from])) ++from;
  while (to > from && IsBlank(s[to - 1])) --to;
  return s.substr(from, to - from);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A name or value that would not read back as written.
void CheckWritable(const std::string& section, const std::string& key, const std::string& value) {
  // A line end would split the line, a ']' would close the header early, and key "a=b" with value
  // "c" would read back as key "a" with value "b=c".
  auto hasLineEnd = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
  if (hasLineEnd(section) || hasLineEnd(key) || hasLineEnd(value) || section.find(']') != std::string::npos ||
      key.find('=') != std::string::npos)
    throw std::invalid_argument("INI name or value cannot be written: [" + section + "] " + key);
}

}  // namespace

void TIniFile::LoadFromText(const std::string& text) {
  sections_.clear();
  index_.clear();
  TSection* current = nullptr;
  size_t pos = 0;
  int lineNo = 0;
  // A byte-order mark from an editor would otherwise become part of the first name.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    size_t lineEnd = end;
    if (lineEnd > pos && text[lineEnd - 1] == '\r') --lineEnd;
    size_t start = pos;
    // Moved on before the skips below, so that each of them still advances; the line count
    // likewise includes ignored lines.
    pos = end + 1;
    ++lineNo;
    while (start < lineEnd && IsBlank(text[start])) ++start;
    if (start == lineEnd) continue;
    const char first = text[start];
    if (first == ';' || first == '#') continue;
    if (first == '[') {
      size_t close = text.find(']', start + 1);
      // The search runs over the whole text, so a bracket on a later line is not taken: "[Game"
      // alone still opens section Game.
      if (close == std::string::npos || close > lineEnd) close = lineEnd;
      // Adding a section may move the vector's contents, but current is set anew at each header,
      // the one place here that adds one.
      current = &SectionFor(Trim(text, start + 1, close));
      continue;
    }
    if (current == nullptr) continue;
    const size_t eq = text.find('=', start);
    if (eq == std::string::npos || eq >= lineEnd) continue;
    std::string key = Trim(text, start, eq);
    const std::string lower = Lower(key);
    if (current->Index.count(lower) != 0) continue;  // the first value wins
    // The size before the push is the position the new entry will get.
    current->Index.emplace(lower, current->Entries.size());
    current->Entries.push_back(TEntry{std::move(key), Trim(text, eq + 1, lineEnd), lineNo});
  }
}

// A known section keeps the spelling it was first given. The reference holds only until another
// section is added.
TIniFile::TSection& TIniFile::SectionFor(const std::string& section) {
  const std::string lower = Lower(section);
  auto it = index_.find(lower);
  if (it != index_.end()) return sections_[it->second];
  index_.emplace(lower, sections_.size());
  sections_.push_back(TSection{section, {}, {}});
  return sections_.back();
}

const TIniFile::TEntry* TIniFile::Find(const std::string& section, const std::string& key) const {
  auto s = index_.find(Lower(section));
  if (s == index_.end()) return nullptr;
  const TSection& sec = sections_[s->second];
  auto k = sec.Index.find(Lower(key));
  if (k == sec.Index.end()) return nullptr;
  return &sec.Entries[k->second];
}

bool TIniFile::SectionExists(const std::string& section) const {
  auto s = index_.find(Lower(section));
  return s != index_.end() && !sections_[s->second].Entries.empty();
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  return Find(section, key) != nullptr;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  const TEntry* e = Find(section, key);
  return e ? e->Value : def;
}

std::int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, std::int32_t def) const {
  const TEntry* e = Find(section, key);
  std::int32_t value = 0;
  if (e && ParseInteger(e->Value, value)) return value;
  return def;
}

int TIniFile::LineOf(const std::string& section, const std::string& key) const {
  const TEntry* e = Find(section, key);
  return e ? e->Line : 0;
}

// An existing key keeps its place and spelling; only its value changes, and its line becomes 0 as
// it no longer comes from the text.
void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  CheckWritable(section, key, value);
  TSection& sec = SectionFor(section);
  const std::string lower = Lower(key);
  auto it = sec.Index.find(lower);
  if (it != sec.Index.end()) {
    sec.Entries[it->second].Value = value;
    sec.Entries[it->second].Line = 0;
    return;
  }
  sec.Index.emplace(lower, sec.Entries.size());
  sec.Entries.push_back(TEntry{key, value, 0});
}

// Comments and ignored lines were not stored at loading, so they do not appear here.
std::string TIniFile::ToText() const {
  std::string out;
  bool first = true;
  for (const TSection& sec : sections_) {
    if (!first) out += "\r\n";
    first = false;
    out += "[" + sec.Name + "]\r\n";
    for (const TEntry& e : sec.Entries) out += e.Key + "=" + e.Value + "\r\n";
  }
  return out;
}

// On false, value is left as it was.
bool TIniFile::ParseInteger(const std::string& text, std::int32_t& value) {
  size_t i = 0, n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  while (n > i && IsBlank(text[n - 1])) --n;
  if (i == n) return false;
  if (text[i] == '$') {
    ++i;
    if (i == n) return false;
    std::uint64_t v = 0;
    for (; i < n; ++i) {
      const int d = HexDigit(text[i]);
      if (d < 0) return false;
      v = v * 16 + std::uint64_t(d);
      // Checked after each digit, so v cannot overflow however long the text is.
      if (v > 0xFFFFFFFFull) return false;
    }
    value = std::int32_t(std::uint32_t(v));
    return true;
  }
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
    if (i == n) return false;
  }
  std::int64_t v = 0;
  for (; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // Lets 2147483648 through because the sign is applied later: with a minus it is the lowest
    // 32-bit value, without one the check below refuses it.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return false;
  value = std::int32_t(v);
  return true;
}
