#pragma once
#include "testkit/HeadlessGame.h"

// The busiest scene the game shows: New York at Prime Time with all 26 letters
// flying across the scope at assorted altitudes, the storm over the middle, a
// conflict alert on the panel and aircraft A selected with a clearance being built.
// Deterministic for a given seed.
void MakeBusyScene(THeadlessGame& g);
