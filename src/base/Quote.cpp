#include "base/Quote.h"

namespace {

// The length of the printable UTF-8 character that starts at text[i], or 0: no
// control characters (C0, DEL, C1), no overlong forms, no surrogates.
std::size_t PrintableLength(const std::string& text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = at(i);
  if (c >= 0x20 && c < 0x7F) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    if (c == 0xC2) low = 0xA0;  // U+0080..U+009F are control characters
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size() || at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  return length;
}

}  // namespace

std::string QuoteLine(const std::string& line) {
  std::string out;
  std::size_t chars = 0, i = 0, cut = 0;
  while (i < line.size()) {
    // Longer than a message shows: the first characters and "...".
    if (chars == MaxQuotedChars) return out.substr(0, cut) + "...";
    if (chars == MaxQuotedChars - 3) cut = out.size();
    const std::size_t length = PrintableLength(line, i);
    if (length == 0) {
      out += '?';
      ++i;
    } else {
      out.append(line, i, length);
      i += length;
    }
    ++chars;
  }
  return out;
}
