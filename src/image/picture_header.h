#pragma once

// Reads the size a picture file declares before anything is decoded, so
// that a small file declaring a huge picture is refused before its pixels
// take memory. Knows PNG, JPEG, GIF and BMP, the formats the picture
// loader accepts.
//
// Threads: any; one stream per call.
//
//     PictureHeader header;
//     if (ReadPictureHeader(rw, &header) && header.width <= 8192) ...
//         IMG_LoadTyped_RW(rw, 1, header.type);

#include <cstdint>

struct SDL_RWops;

namespace ruk
{

struct PictureHeader
{
    char const *type = nullptr; // SDL_image's name of the format, e.g. "PNG"
    int64_t width = 0;
    int64_t height = 0;
};

// Fills header from the start of stream and seeks back to where the stream
// was. False when the stream is none of the known formats or ends before
// the size.
bool ReadPictureHeader(SDL_RWops *stream, PictureHeader *header);

} // namespace ruk
