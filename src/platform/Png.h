#pragma once
#include <string>

#include "platform/Bitmap.h"

// Writes the bitmap as an RGB PNG; false with a reason when the file cannot be written.
bool WritePng(const std::string& path, const TBitmap& bitmap, std::string* error = nullptr);
// The PNG bytes themselves.
std::string EncodePng(const TBitmap& bitmap);
