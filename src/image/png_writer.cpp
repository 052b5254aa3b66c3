/*
 * Encodes RGB rows through libpng into a file opened first, so an unwritable path fails before any
 * encoder state exists.
 */
#include "image/png_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <png.h>

#include "ruk/base/log.h"

namespace ruk
{

bool WritePng(char const *path, int width, int height, uint8_t const *rgb, bool rows_bottom_up)
{
    FILE *file = fopen(path, "wb");
    if (!file)
    {
        Log::Error("cannot write %s: %s\n", path, strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back here, so a failure in a later png call also runs this
    // cleanup.
    if (!png || !info || setjmp(png_jmpbuf(png)))
    {
        Log::Error("cannot encode %s\n", path);
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
    {
        // With height 4 and bottom-up input, y 0 takes row 3, so the top row is written first.
        int row = rows_bottom_up ? height - 1 - y : y;
        png_write_row(png, rgb + (size_t)row * (size_t)width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may fail to reach the disk only here.
    return fclose(file) == 0;
}

} // namespace ruk
