#include "image/picture_header.h"

#include <SDL.h>
#include <cstring>

namespace ruk
{

namespace
{

// Reads exactly count bytes; false at the end of the stream. SDL_RWread
// returns an int natively and a size_t under emscripten.
bool Read(SDL_RWops *stream, uint8_t *bytes, int count)
{
    return (int)SDL_RWread(stream, bytes, 1, count) == count;
}

bool Skip(SDL_RWops *stream, int64_t count)
{
    return count <= 0x7fffffff && SDL_RWseek(stream, (int)count, RW_SEEK_CUR) >= 0;
}

uint32_t Big16(uint8_t const *p)
{
    return (uint32_t)p[0] << 8 | p[1];
}

uint32_t Big32(uint8_t const *p)
{
    return Big16(p) << 16 | Big16(p + 2);
}

uint32_t Little16(uint8_t const *p)
{
    return (uint32_t)p[1] << 8 | p[0];
}

uint32_t Little32(uint8_t const *p)
{
    return Little16(p + 2) << 16 | Little16(p);
}

// The first chunk is IHDR: width and height as big-endian 32-bit numbers.
bool ReadPng(SDL_RWops *stream, PictureHeader *header)
{
    uint8_t ihdr[16];
    if (!Read(stream, ihdr, 16) || memcmp(ihdr + 4, "IHDR", 4) != 0)
        return false;
    header->width = Big32(ihdr + 8);
    header->height = Big32(ihdr + 12);
    return true;
}

// Segments up to the first start-of-frame, which holds height and width.
bool ReadJpeg(SDL_RWops *stream, PictureHeader *header)
{
    for (;;)
    {
        uint8_t marker[2];
        if (!Read(stream, marker, 2) || marker[0] != 0xff)
            return false;
        // Fill bytes before a marker.
        while (marker[1] == 0xff)
            if (!Read(stream, marker + 1, 1))
                return false;
        uint8_t m = marker[1];
        // Markers without a length.
        if (m == 0x01 || (m >= 0xd0 && m <= 0xd7))
            continue;
        if (m == 0xd9 || m == 0xda) // end of image, start of scan
            return false;
        uint8_t length[2];
        if (!Read(stream, length, 2) || Big16(length) < 2)
            return false;
        bool frame = m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
        if (frame)
        {
            uint8_t sof[5];
            if (!Read(stream, sof, 5))
                return false;
            header->height = Big16(sof + 1);
            header->width = Big16(sof + 3);
            return true;
        }
        if (!Skip(stream, Big16(length) - 2))
            return false;
    }
}

// The decoder makes its surface the size of the first image, which may be
// larger than the logical screen: read up to that image's descriptor.
bool ReadGif(SDL_RWops *stream, PictureHeader *header)
{
    uint8_t screen[7];
    if (!Read(stream, screen, 7))
        return false;
    if ((screen[4] & 0x80) && !Skip(stream, 3 << ((screen[4] & 7) + 1)))
        return false;
    for (;;)
    {
        uint8_t kind;
        if (!Read(stream, &kind, 1))
            return false;
        if (kind == ',')
        {
            uint8_t image[8];
            if (!Read(stream, image, 8))
                return false;
            header->width = Little16(image + 4);
            header->height = Little16(image + 6);
            return true;
        }
        if (kind != '!')
            return false;
        // An extension: its label, then sub-blocks up to an empty one.
        uint8_t size;
        if (!Read(stream, &size, 1))
            return false;
        do
            if (!Read(stream, &size, 1) || !Skip(stream, size))
                return false;
        while (size);
    }
}

// The info header follows the file header; OS/2 files have 16-bit sizes,
// and a negative height stores the rows top down.
bool ReadBmp(SDL_RWops *stream, PictureHeader *header)
{
    uint8_t info[24];
    if (!Read(stream, info, 24))
        return false;
    if (Little32(info + 12) == 12)
    {
        header->width = Little16(info + 16);
        header->height = Little16(info + 18);
        return true;
    }
    header->width = (int32_t)Little32(info + 16);
    int64_t height = (int32_t)Little32(info + 20);
    header->height = height < 0 ? -height : height;
    return header->width >= 0;
}

bool ReadFrom(SDL_RWops *stream, PictureHeader *header)
{
    uint8_t magic[8];
    if (!Read(stream, magic, 2))
        return false;
    if (magic[0] == 0xff && magic[1] == 0xd8)
    {
        header->type = "JPG";
        return ReadJpeg(stream, header);
    }
    if (magic[0] == 'B' && magic[1] == 'M')
    {
        header->type = "BMP";
        return ReadBmp(stream, header);
    }
    if (!Read(stream, magic + 2, 4))
        return false;
    if (memcmp(magic, "GIF87a", 6) == 0 || memcmp(magic, "GIF89a", 6) == 0)
    {
        header->type = "GIF";
        return ReadGif(stream, header);
    }
    if (!Read(stream, magic + 6, 2))
        return false;
    if (memcmp(magic, "\x89PNG\r\n\x1a\n", 8) == 0)
    {
        header->type = "PNG";
        return ReadPng(stream, header);
    }
    return false;
}

} // namespace

bool ReadPictureHeader(SDL_RWops *stream, PictureHeader *header)
{
    int start = SDL_RWtell(stream);
    *header = PictureHeader();
    bool known = start >= 0 && ReadFrom(stream, header);
    if (start < 0 || SDL_RWseek(stream, start, RW_SEEK_SET) != start)
        return false;
    return known;
}

} // namespace ruk
