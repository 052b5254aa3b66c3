#pragma once

// Picture files read back for tests: the red, green and blue bytes of every
// pixel, whatever layout SDL_image loaded them in.

#include <cstdint>
#include <string>
#include <vector>

namespace ruk_test
{

struct RgbPicture
{
    bool loaded = false;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // three bytes a pixel, rows top first
};

// Nothing loaded (and IMG_GetError says why) when the file cannot be read.
RgbPicture LoadRgb(std::string const &path);

} // namespace ruk_test
