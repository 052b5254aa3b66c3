/*
 * Hands out SDL's own array, or null when it has fewer than KeyCodeCount entries.
 */
#include "platform/key_state.h"

#include <SDL.h>

namespace ruk
{

uint8_t const *KeysBySdl12Code()
{
    int count = 0;
    uint8_t const *keys = SDL_GetKeyState(&count);
    return keys && count >= KeyCodeCount ? keys : nullptr;
}

} // namespace ruk
