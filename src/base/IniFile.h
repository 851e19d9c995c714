#pragma once
// A small INI file: "[Section]" lines, then "Key=Value" lines. Section and key names
// match without regard to (ASCII) case; lines end in LF or CR LF; names and values are
// trimmed of blanks and tabs; lines starting with ';' or '#', lines without '=' and
// key lines before the first section are ignored. A section that appears twice is one
// section; a key that appears twice keeps its first value, as the desktop's own INI
// functions do.
//
// Parsing never fails: any bytes at all parse into some set of sections. The files
// themselves are read and written by Platform::ReadIniFile and WriteIniFile
// (platform/DataFiles.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TIniFile {
 public:
  // No settings file of this kind comes near this size; a larger one is not read.
  static constexpr std::size_t MaxFileBytes = 1 << 20;

  TIniFile() = default;

  // Replaces the contents with the parsed text.
  void LoadFromText(const std::string& text);
  // The contents as a file: each section's header and its keys in the order they were
  // first seen or written, an empty line between sections, CR LF line ends.
  std::string ToText() const;

  // True when the section holds at least one key: a bare header does not count, as
  // with the desktop's INI files.
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // The value as a whole number (see ParseInteger), or def when it is missing or not one.
  std::int32_t ReadInteger(const std::string& section, const std::string& key, std::int32_t def) const;
  // The line (from 1) of the text that the key's value was read from; 0 when the key
  // is missing or was written rather than read.
  int LineOf(const std::string& section, const std::string& key) const;

  // Sets the key's value, adding the section and the key at the end if they are new.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

  // A decimal number with an optional sign, or "$" and hexadecimal digits (any case)
  // for up to 32 bits, which wrap into the signed range ($FFFFFFFF is -1). Blanks
  // around it are allowed. Anything else, or a number out of range, gives false.
  static bool ParseInteger(const std::string& text, std::int32_t& value);

 private:
  struct TEntry {
    std::string Key;
    std::string Value;
    int Line = 0;
  };
  struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
    std::unordered_map<std::string, size_t> Index;  // lower-case key -> entry
  };

  const TEntry* Find(const std::string& section, const std::string& key) const;
  TSection& SectionFor(const std::string& section);

  std::vector<TSection> sections_;
  std::unordered_map<std::string, size_t> index_;  // lower-case section name -> section
};
