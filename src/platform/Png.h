#pragma once
#include <string>

#include "base/Bitmap.h"

// Writes the bitmap as an RGB PNG; false with a reason when the file cannot be written.
bool WritePng(const std::string& path, const TBitmap& bitmap, std::string* error = nullptr);
// The PNG bytes themselves.
std::string EncodePng(const TBitmap& bitmap);
// The data as a zlib stream of stored (uncompressed) deflate blocks: what a build
// without zlib puts in its PNGs. Any inflater reads it.
std::string ZlibStored(const std::string& data);
