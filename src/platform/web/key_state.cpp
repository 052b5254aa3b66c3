#include "platform/key_state.h"

#include <SDL.h>
#include <cstring>

namespace ruk
{

namespace
{

// Emscripten's SDL keeps one byte per key code of its own: printable keys
// and a few others by their character (as SDL 1.2 does), the rest by SDL 2
// scan code + 1024. Print screen it reports as 316, SDL 1.2's own code.
int const scan = 1024;

struct KeyCode
{
    int sdl12, web;
};

KeyCode const special_keys[] = {
    // keypad 0-9, period, divide, multiply, minus, plus, enter
    { 256, scan + 98 },
    { 257, scan + 89 },
    { 258, scan + 90 },
    { 259, scan + 91 },
    { 260, scan + 92 },
    { 261, scan + 93 },
    { 262, scan + 94 },
    { 263, scan + 95 },
    { 264, scan + 96 },
    { 265, scan + 97 },
    { 266, scan + 99 },
    { 267, scan + 84 },
    { 268, scan + 85 },
    { 269, scan + 86 },
    { 270, scan + 87 },
    { 271, scan + 88 },
    // up, down, right, left, insert, home, end, page up, page down
    { 273, scan + 82 },
    { 274, scan + 81 },
    { 275, scan + 79 },
    { 276, scan + 80 },
    { 277, scan + 73 },
    { 278, scan + 74 },
    { 279, scan + 77 },
    { 280, scan + 75 },
    { 281, scan + 78 },
    // F1-F12, F13-F15
    { 282, scan + 58 },
    { 283, scan + 59 },
    { 284, scan + 60 },
    { 285, scan + 61 },
    { 286, scan + 62 },
    { 287, scan + 63 },
    { 288, scan + 64 },
    { 289, scan + 65 },
    { 290, scan + 66 },
    { 291, scan + 67 },
    { 292, scan + 68 },
    { 293, scan + 69 },
    { 294, scan + 104 },
    { 295, scan + 105 },
    { 296, scan + 106 },
    // num lock, caps lock, scroll lock
    { 300, scan + 83 },
    { 301, scan + 57 },
    { 302, scan + 71 },
    // right and left shift, control, alt; left and right super
    { 303, scan + 229 },
    { 304, scan + 225 },
    { 305, scan + 228 },
    { 306, scan + 224 },
    { 307, scan + 230 },
    { 308, scan + 226 },
    { 311, scan + 227 },
    { 312, scan + 231 },
    // print screen, pause (SDL 1.2's break), menu
    { 316, 316 },
    { 318, scan + 72 },
    { 319, scan + 101 },
};

uint8_t keys[KeyCodeCount];

} // namespace

uint8_t const *KeysBySdl12Code()
{
    int count = 0;
    uint8_t const *web = SDL_GetKeyboardState(&count);
    if (!web || count < 0x800)
        return nullptr;
    // Below 256 both number keys by their character.
    memcpy(keys, web, 256);
    memset(keys + 256, 0, sizeof keys - 256);
    for (KeyCode const &k : special_keys)
        keys[k.sdl12] = web[k.web];
    return keys;
}

} // namespace ruk
