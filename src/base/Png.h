#pragma once
#include <string>

#include "base/Bitmap.h"

// The bitmap as an RGB PNG file's bytes (Platform::WritePng writes it to disk); empty
// when it cannot be compressed.
std::string EncodePng(const TBitmap& bitmap);
// The data as a zlib stream of stored (uncompressed) deflate blocks: what a build
// without zlib puts in its PNGs. Any inflater reads it.
std::string ZlibStored(const std::string& data);
