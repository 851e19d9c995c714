#pragma once
// Pixel canvas and off-screen bitmaps. Colours are 0x00BBGGRR: red in the low byte,
// the layout the game's colour roles and settings file use.
#include <cstddef>
#include <cstdint>
#include <vector>

using TColor = std::uint32_t;

// Right and bottom are exclusive: a rectangle from 0 to 630 fills 630 columns.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

constexpr std::uint8_t ColorR(TColor c) { return c & 0xFF; }
constexpr std::uint8_t ColorG(TColor c) { return (c >> 8) & 0xFF; }
constexpr std::uint8_t ColorB(TColor c) { return (c >> 16) & 0xFF; }
constexpr TColor RGBColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(int width, int height, TColor fill = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetSize(int width, int height, TColor fill = 0);

  // Writes outside the bitmap are clipped, reads outside it give black: the scope's
  // sprites may hang over the picture's edges.
  void SetPixel(int x, int y, TColor c) {
    if (unsigned(x) < unsigned(width_) && unsigned(y) < unsigned(height_)) pixels_[size_t(y) * width_ + x] = c & 0xFFFFFF;
  }
  TColor GetPixel(int x, int y) const {
    if (unsigned(x) < unsigned(width_) && unsigned(y) < unsigned(height_)) return pixels_[size_t(y) * width_ + x];
    return 0;
  }
  void FillRect(const TRect& r, TColor c);
  void FillRect(int left, int top, int right, int bottom, TColor c) { FillRect(TRect{left, top, right, bottom}, c); }
  void Clear(TColor c = 0) { FillRect(0, 0, width_, height_, c); }
  // Copies the whole source with its top-left corner at (x, y).
  void Draw(int x, int y, const TBitmap& src);
  // As Draw, but pixels of the transparent colour are skipped.
  void DrawTransparent(int x, int y, const TBitmap& src, TColor transparent);

  const TColor* Pixels() const { return pixels_.data(); }
  TColor* Pixels() { return pixels_.data(); }
  bool Empty() const { return width_ == 0 || height_ == 0; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<TColor> pixels_;
};

// The window's drawing surface is an ordinary bitmap that the backend shows.
using TCanvas = TBitmap;
