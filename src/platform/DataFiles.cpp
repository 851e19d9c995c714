/*
 * Moves settings, text lines, pictures and recordings between the disk and the objects that parse
 * and format them. Failures surface in three ways: ReadIniFile swallows them, WriteIniFile and the
 * line functions throw, and the PNG and wave functions return false. WriteIniFile swaps in a
 * finished file through ReplaceFile, while the other writers open the target itself and empty it
 * first.
 */
#include "platform/DataFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "base/Png.h"
#include "platform/SafeFile.h"

namespace Platform {

TIniFile ReadIniFile(const std::string& path) {
  TIniFile ini;
  try {
    ini.LoadFromText(ReadFileAtMost(path, TIniFile::MaxFileBytes));
  } catch (const std::exception&) {
    // Missing, unreadable or not a file at all: the same as an empty file.
  }
  return ini;
}

void WriteIniFile(const TIniFile& ini, const std::string& path) { ReplaceFile(path, ini.ToText()); }

TStringList ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open file \"" + path + "\". " + std::strerror(errno));
  std::ostringstream ss;
  ss << in.rdbuf();
  return StringList::SplitLines(ss.str());
}

void WriteLines(const TStringList& lines, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("Cannot create file \"" + path + "\". " + std::strerror(errno));
  const std::string text = StringList::JoinCrLf(lines);
  out.write(text.data(), std::streamsize(text.size()));
  // The stream buffers, so a full disk may show only here; without the flush the destructor would
  // meet the error and nobody would hear of it.
  out.flush();
  if (!out) throw std::runtime_error("Cannot write file \"" + path + "\". " + std::strerror(errno));
}

bool WritePng(const std::string& path, const TBitmap& bitmap, std::string* error) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  const std::string data = EncodePng(bitmap);
  if (data.empty()) {
    if (error) *error = "cannot compress the picture";
    return false;
  }
  f.write(data.data(), std::streamsize(data.size()));
  f.flush();
  if (!f) {
    if (error) *error = "write failed";
    return false;
  }
  return true;
}

bool LoadWave(const std::string& path, TWave& wave, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return fail("cannot open the file");
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    if (n == 0) break;
    // Checked before the insert, so bytes never grows past kMaxFileBytes even if the file gets
    // longer while it is read.
    if (bytes.size() + n > TWave::kMaxFileBytes) return fail("file too large");
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  // fread returns 0 both at the end and on an error; only ferror tells a whole file from a cut-off
  // one.
  if (std::ferror(file.get())) return fail("cannot read the file");
  return wave.LoadFromBytes(bytes.data(), bytes.size(), error);
}

bool SaveWave(const std::string& path, const TWave& wave) {
  const std::vector<uint8_t> bytes = wave.ToWavBytes();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that it runs even after a short write. It also flushes what is still
  // buffered, so its failure counts as a failed save.
  return std::fclose(file) == 0 && written;
}

}  // namespace Platform
