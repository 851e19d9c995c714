#include "sim/Root.h"

#include "sim/Radar.h"
#include "ui/BlockFont.h"

void TRoot::DrawSmallText(TCanvas& canvas, int x, int y, const std::string& text, TColor colour) {
  BlockFont::DrawSmallText(canvas, x, y, text, colour);
}

void TRoot::DrawCompactText(TCanvas& canvas, int x, int y, const std::string& text, TColor colour) {
  BlockFont::DrawCompactText(canvas, x, y, text, colour);
}

void TRoot::DrawBigTextCentred(TCanvas& canvas, int x, int y, const std::string& text, TColor colour,
                               bool underline) {
  BlockFont::DrawBigTextCentred(canvas, x, y, text, colour, underline);
}

void TRoot::DrawSmallTextCentred(TCanvas& canvas, int x, int y, const std::string& text, TColor colour) {
  BlockFont::DrawSmallTextCentred(canvas, x, y, text, colour);
}

// ---- drawing on the radar's current canvas ----

void TRoot::DrawRouteLine(TLocation from, TLocation to) {
  if (Radar && Radar != this) Radar->DrawRouteLine(from, to);
}

void TRoot::PlotBlock(int x, int y, TColor colour) {
  TCanvas& c = Radar->CurrentCanvas();
  const int px = Radar->Scope.Left + 5 + x, py = Radar->Scope.Top + 5 + y;
  // Thousands of blocks make a busy frame, nearly all of them wholly inside the
  // picture: nine stores each, and the clipping rectangle fill only at the edges.
  if (px >= 0 && py >= 0 && std::int64_t(px) + 3 <= c.Width() && std::int64_t(py) + 3 <= c.Height()) {
    const TColor v = colour & 0xFFFFFF;
    const size_t stride = size_t(c.Width());
    TColor* p = c.Pixels() + size_t(py) * stride + size_t(px);
    for (int row = 0; row < 3; ++row, p += stride) p[0] = p[1] = p[2] = v;
    return;
  }
  c.FillRect(px, py, px + 3, py + 3, colour);
}

void TRoot::DrawLabel(int x, int y, const std::string& text, TColor colour) {
  DrawSmallText(Radar->CurrentCanvas(), Radar->Scope.Left + x, Radar->Scope.Top + y, text, colour);
}
