/*
 * Chained calls append JSON to a string that Str hands out; each writer returns the object itself,
 * and Field is Key followed by Value.
 */
#pragma once
// A minimal JSON writer for the script driver's one-line answers.
#include <cstdint>
#include <string>
#include <vector>

class TJson {
 public:
  TJson& BeginObject();
  TJson& EndObject();
  TJson& BeginArray();
  TJson& EndArray();
  TJson& Key(const std::string& k);
  TJson& Value(const std::string& s);
  // Without this overload a string literal would pick Value(bool), since pointer to bool is a
  // built-in conversion and std::string is not.
  TJson& Value(const char* s) { return Value(std::string(s)); }
  TJson& Value(std::int64_t v);
  TJson& Value(int v) { return Value(std::int64_t(v)); }
  TJson& Value(unsigned v) { return Value(std::int64_t(v)); }
  TJson& Value(bool v);
  TJson& Null();
  TJson& Field(const std::string& k, const std::string& v) { return Key(k).Value(v); }
  TJson& Field(const std::string& k, const char* v) { return Key(k).Value(v); }
  TJson& Field(const std::string& k, std::int64_t v) { return Key(k).Value(v); }
  TJson& Field(const std::string& k, int v) { return Key(k).Value(std::int64_t(v)); }
  TJson& Field(const std::string& k, unsigned v) { return Key(k).Value(std::int64_t(v)); }
  TJson& Field(const std::string& k, bool v) { return Key(k).Value(v); }
  const std::string& Str() const { return out_; }
  static std::string Escape(const std::string& s);

 private:
  void Separator();
  std::string out_;
  // One entry per open object or array, innermost last: true until its first item is written.
  std::vector<bool> first_;
  // Set by Key and cleared by the next Separator.
  bool afterKey_ = false;
};
