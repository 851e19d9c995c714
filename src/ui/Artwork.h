#pragma once
// The title pictures and the banner, drawn in code so every backend shows the same
// pixels and no image decoder is needed.
#include "base/Bitmap.h"

// 640 x 400 for the C64 scheme, 640 x 401 for the ATARI scheme.
TBitmap MakeTitlePicture(bool atari);
// 558 x 59: the game's name in blue block letters on the menu grey; its lower-left
// pixel is the transparent colour.
TBitmap MakeBannerPicture();
