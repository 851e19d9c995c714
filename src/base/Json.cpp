/*
 * Appends JSON straight to one string, with no tree in between. Each opening call, key and value
 * first passes through Separator, which works out from the stack of open containers and the flag
 * left by Key whether a comma is due. Each Begin needs its End, because the End calls pop that
 * stack.
 */
#include "base/Json.h"

#include <cstdio>

std::string TJson::Escape(const std::string& s) {
  std::string o = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': o += "\\\""; break;
      case '\\': o += "\\\\"; break;
      case '\n': o += "\\n"; break;
      case '\r': o += "\\r"; break;
      case '\t': o += "\\t"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          // Bytes outside ASCII are shown as their Latin-1 code points so the line
          // stays valid JSON whatever a log or file name holds.
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          o += buf;
        } else {
          o += char(c);
        }
    }
  }
  return o + "\"";
}

void TJson::Separator() {
  // Key has already placed the comma before the pair, so the value after it takes none.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    // The first item only clears the flag, so [1,2] gets its comma before the 2.
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

TJson& TJson::BeginObject() {
  Separator();
  out_ += '{';
  first_.push_back(true);
  return *this;
}
TJson& TJson::EndObject() {
  out_ += '}';
  first_.pop_back();
  return *this;
}
TJson& TJson::BeginArray() {
  Separator();
  out_ += '[';
  first_.push_back(true);
  return *this;
}
TJson& TJson::EndArray() {
  out_ += ']';
  first_.pop_back();
  return *this;
}
TJson& TJson::Key(const std::string& k) {
  Separator();
  out_ += Escape(k);
  out_ += ':';
  afterKey_ = true;
  return *this;
}
TJson& TJson::Value(const std::string& s) {
  Separator();
  out_ += Escape(s);
  return *this;
}
TJson& TJson::Value(std::int64_t v) {
  Separator();
  out_ += std::to_string(v);
  return *this;
}
TJson& TJson::Value(bool v) {
  Separator();
  out_ += v ? "true" : "false";
  return *this;
}
TJson& TJson::Null() {
  Separator();
  out_ += "null";
  return *this;
}
