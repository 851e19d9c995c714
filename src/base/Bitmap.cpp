#include "base/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

TBitmap::TBitmap(int width, int height, TColor fill) { SetSize(width, height, fill); }

void TBitmap::SetSize(int width, int height, TColor fill) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(size_t(width_) * height_, fill & 0xFFFFFF);
}

// The C library's wmemset stores a 32-bit value with the widest stores the processor
// has; the loop the compiler makes of std::fill_n for a build without -march is many
// times the instructions. Every menu paint fills its whole picture.
static_assert(sizeof(wchar_t) == sizeof(TColor), "wmemset fills 32-bit pixels");

void TBitmap::FillRect(const TRect& r, TColor c) {
  const int l = std::max(0, r.Left), t = std::max(0, r.Top);
  const int rt = std::min(width_, r.Right), b = std::min(height_, r.Bottom);
  if (l >= rt || t >= b) return;
  c &= 0xFFFFFF;
  TColor* p = pixels_.data() + size_t(t) * width_ + l;
  const size_t w = size_t(rt - l);
  if (w == size_t(width_)) {  // whole rows lie end to end
    std::wmemset(reinterpret_cast<wchar_t*>(p), wchar_t(c), w * size_t(b - t));
    return;
  }
  for (int y = t; y < b; ++y, p += width_) {
    if (w >= 16)
      std::wmemset(reinterpret_cast<wchar_t*>(p), wchar_t(c), w);
    else
      std::fill_n(p, w, c);
  }
}

void TBitmap::Draw(int x, int y, const TBitmap& src) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + src.width_), y1 = std::min(height_, y + src.height_);
  if (x0 >= x1 || y0 >= y1) return;
  for (int yy = y0; yy < y1; ++yy)
    std::memcpy(pixels_.data() + size_t(yy) * width_ + x0, src.pixels_.data() + size_t(yy - y) * src.width_ + (x0 - x),
                size_t(x1 - x0) * sizeof(TColor));
}

void TBitmap::DrawTransparent(int x, int y, const TBitmap& src, TColor transparent) {
  transparent &= 0xFFFFFF;
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + src.width_), y1 = std::min(height_, y + src.height_);
  for (int yy = y0; yy < y1; ++yy) {
    const TColor* s = src.pixels_.data() + size_t(yy - y) * src.width_ + (x0 - x);
    TColor* d = pixels_.data() + size_t(yy) * width_ + x0;
    for (int xx = x0; xx < x1; ++xx, ++s, ++d)
      if (*s != transparent) *d = *s;
  }
}
