/*
 * Fills and copies pixels in an array stored row by row without padding, so pixel (x, y) sits at y
 * * width_ + x. Every drawing call clips to the target first. SetSize and FillRect clear a
 * colour's top byte, and DrawTransparent clears it in its key too, so that the two can match.
 */
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>

TBitmap::TBitmap(int width, int height, TColor fill) { SetSize(width, height, fill); }

void TBitmap::SetSize(int width, int height, TColor fill) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(size_t(width_) * height_, fill & 0xFFFFFF);
}

void TBitmap::FillRect(const TRect& r, TColor c) {
  const int l = std::max(0, r.Left), t = std::max(0, r.Top);
  const int rt = std::min(width_, r.Right), b = std::min(height_, r.Bottom);
  if (l >= rt || t >= b) return;
  c &= 0xFFFFFF;
  for (int y = t; y < b; ++y) std::fill_n(pixels_.data() + size_t(y) * width_ + l, rt - l, c);
}

void TBitmap::Draw(int x, int y, const TBitmap& src) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + src.width_), y1 = std::min(height_, y + src.height_);
  // With x = -3 and a source 10 wide on a wider target, x0 is 0 and x1 is 7, so copying starts at
  // source column 3. Without this return a negative width would become a huge memcpy size.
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
