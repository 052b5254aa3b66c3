#pragma once

#include "ruk/base/array.h"
#include "ruk/base/math.h"

namespace orvanis
{

// The 30 x 30 grid cells in the order the falling spheres land: one sweep
// of random swaps that moves cells near the centre toward the front. It
// draws four ruk::rand() values per step, so on a fresh thread the order is
// the same on every run.
ruk::Array<ruk::ivec2> ShuffledCells();

} // namespace orvanis
