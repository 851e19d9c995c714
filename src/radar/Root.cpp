/*
 * Hands each text call of TRoot on to the uFont function of the same name, with its arguments
 * unchanged. No member of TRoot is read or written here, so the look and placing of text are
 * settled in uFont.
 */
#include "radar/Root.h"

#include "ui/uFont.h"

void TRoot::DrawSmallText(TCanvas& canvas, int x, int y, const std::string& text, TColor colour) {
  uFont::DrawSmallText(canvas, x, y, text, colour);
}

void TRoot::DrawCompactText(TCanvas& canvas, int x, int y, const std::string& text, TColor colour) {
  uFont::DrawCompactText(canvas, x, y, text, colour);
}

void TRoot::DrawBigTextCentred(TCanvas& canvas, int x, int y, const std::string& text, TColor colour,
                               bool underline) {
  uFont::DrawBigTextCentred(canvas, x, y, text, colour, underline);
}

void TRoot::DrawSmallTextCentred(TCanvas& canvas, int x, int y, const std::string& text, TColor colour) {
  uFont::DrawSmallTextCentred(canvas, x, y, text, colour);
}
