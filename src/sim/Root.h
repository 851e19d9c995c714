#pragma once
// The base class of everything on the scope, of the radar and of the game object.
#include <string>

#include "base/Bitmap.h"
#include "base/Location.h"

class TRadar;

class TRoot {
 public:
  explicit TRoot(TRadar* radar) : Radar(radar) {}
  virtual ~TRoot() = default;
  TRoot(const TRoot&) = delete;
  TRoot& operator=(const TRoot&) = delete;

  // The eight virtual operations, in their slot order.
  virtual void DrawRouteLine(TLocation from, TLocation to);
  virtual void DrawSmallText(TCanvas& canvas, int x, int y, const std::string& text, TColor colour);
  virtual void DrawCompactText(TCanvas& canvas, int x, int y, const std::string& text, TColor colour);
  virtual void DrawBigTextCentred(TCanvas& canvas, int x, int y, const std::string& text, TColor colour,
                                  bool underline);
  virtual void DrawSmallTextCentred(TCanvas& canvas, int x, int y, const std::string& text, TColor colour);
  virtual void DrawFrame() {}
  virtual void DrawBackground() {}
  virtual void TickObject() {}

  // A 3 x 3 block at a scope location, and small text at a scope location, both on
  // the radar's current canvas.
  void PlotBlock(int x, int y, TColor colour);
  void DrawLabel(int x, int y, const std::string& text, TColor colour);

  TRadar* Radar;          // not owned; a radar is its own owner
  std::string Name;       // short name used by look-ups; empty when never looked up
  TLocation Location;     // scope units; (-1, -1) until the subclass sets it
};
