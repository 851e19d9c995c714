#pragma once
// The building blocks of base/ as files on disk: settings and career files, shift
// logs, pictures and recordings. base/ parses and formats them; only this seam
// touches the file system.
#include <string>

#include "base/Bitmap.h"
#include "base/IniFile.h"
#include "base/StringList.h"
#include "base/Wave.h"

namespace Platform {

// Reading an INI file never fails: a missing, unreadable or absurdly large file
// (over TIniFile::MaxFileBytes) is an empty one.
TIniFile ReadIniFile(const std::string& path);
// Puts the new text on disk beside the target first and then renames it over the
// target (ReplaceFile), so a crash never leaves half a file behind. Throws
// std::runtime_error with the reason when the file cannot be written; the old file
// is then untouched.
void WriteIniFile(const TIniFile& ini, const std::string& path);

// A text file's lines. Throws std::runtime_error with the reason when the file
// cannot be read.
TStringList ReadLines(const std::string& path);
// The lines with CR LF line ends. Throws std::runtime_error with the reason when the
// file cannot be written.
void WriteLines(const TStringList& lines, const std::string& path);

// Writes the bitmap as an RGB PNG; false with a reason when the file cannot be written.
bool WritePng(const std::string& path, const TBitmap& bitmap, std::string* error = nullptr);

// Reads a WAV file in the game's format into wave (TWave::LoadFromBytes); on any
// fault the wave is left unchanged, the reason goes to error and the result is false.
bool LoadWave(const std::string& path, TWave& wave, std::string* error = nullptr);
bool SaveWave(const std::string& path, const TWave& wave);

}  // namespace Platform
