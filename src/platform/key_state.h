#pragma once

#include <cstdint>

namespace ruk
{

// The keyboard state, indexed by SDL 1.2 key codes (SDLK_a = 97, SDLK_UP =
// 273, SDLK_F1 = 282, ...), whatever codes the platform's SDL uses.
// Natively that is SDL's own array; a browser's SDL numbers keys its own
// way, so there the array is translated through a map.
//
// Main thread, after the frame's SDL_PollEvent loop:
//     if (uint8_t const *keys = KeysBySdl12Code())
//         down = keys[273];
//
// Returns `KeyCodeCount` entries, 1 while the key is down; null when the
// platform cannot give the state.
int const KeyCodeCount = 323;
uint8_t const *KeysBySdl12Code();

} // namespace ruk
