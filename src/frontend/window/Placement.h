#pragma once
// Where the 650 x 560 picture goes in a window of any size, and how large the window
// opens. The picture is scaled by nearest neighbour; it stays sharp at whole-number
// scales and at the halves between them (1.5, 2.5, ...), where every 2 x 2 dot of the
// block fonts becomes a whole square of 3 x 3 (5 x 5, ...) pixels. Only the 3 x 3
// blocks of the pictures then alternate between two widths, which the eye does not
// catch; any other fraction smears the text.
#include <algorithm>

struct TPicturePlace {
  int X = 0, Y = 0, W = 0, H = 0;
};

// Twice the largest sharp scale (2: 1, 3: 1.5, 4: 2, ...) at which a picture of
// pw x ph fits into w x h; 0 when even scale 1 does not fit.
inline int SharpHalfSteps(int pw, int ph, int w, int h) {
  const int k = std::min(2 * w / pw, 2 * h / ph);
  return k >= 2 ? k : 0;
}

// The picture centred in the window at the largest sharp scale that fits; when even
// scale 1 does not fit, scaled down to fit exactly.
inline TPicturePlace PlacePicture(int pw, int ph, int w, int h) {
  TPicturePlace p;
  if (const int k = SharpHalfSteps(pw, ph, w, h)) {
    p.W = pw * k / 2;
    p.H = ph * k / 2;
  } else {
    const double f = std::min(double(w) / pw, double(h) / ph);
    p.W = std::max(1, int(pw * f));
    p.H = std::max(1, int(ph * f));
  }
  p.X = (w - p.W) / 2;
  p.Y = (h - p.H) / 2;
  return p;
}

// The window's first size, in half steps of the picture (2: 650 x 560): the asked
// whole scale when it fits the usable area, else the largest sharp scale that fits;
// without a request, the largest sharp scale that leaves a tenth of the area free.
// reduced says that a requested scale did not fit.
inline int WindowHalfSteps(int pw, int ph, int usableW, int usableH, int requested, bool& reduced) {
  reduced = false;
  if (usableW <= 0 || usableH <= 0) return requested > 0 ? 2 * requested : 2;
  if (requested > 0) {
    const int fits = std::max(2, SharpHalfSteps(pw, ph, usableW, usableH));
    if (2 * requested <= fits) return 2 * requested;
    reduced = true;
    return fits;
  }
  return std::max(2, SharpHalfSteps(pw, ph, usableW * 9 / 10, usableH * 9 / 10));
}
