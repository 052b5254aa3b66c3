/*
 * Loads a picture through SDL_image and unpacks each pixel into three bytes, row by row, so tests
 * can compare pictures stored in different pixel formats.
 */
#include "support/picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>

namespace ruk_test
{

RgbPicture LoadRgb(std::string const &path)
{
    RgbPicture picture;
    SDL_Surface *surface = IMG_Load(path.c_str());
    if (!surface)
        return picture;
    picture.loaded = true;
    picture.width = surface->w;
    picture.height = surface->h;
    picture.rgb.reserve((size_t)surface->w * (size_t)surface->h * 3);
    SDL_PixelFormat const *format = surface->format;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
        {
            // Rows are pitch bytes apart, which may be more than the width times the pixel size.
            uint8_t const *p =
                (uint8_t const *)surface->pixels + y * surface->pitch + x * format->BytesPerPixel;
            // Zeroed first, as pixels shorter than four bytes fill only part of it.
            Uint32 value = 0;
            memcpy(&value, p, format->BytesPerPixel);
            Uint8 r, g, b;
            SDL_GetRGB(value, surface->format, &r, &g, &b);
            picture.rgb.insert(picture.rgb.end(), { r, g, b });
        }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return picture;
}

} // namespace ruk_test
