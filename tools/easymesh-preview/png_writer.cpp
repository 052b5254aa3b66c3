/*
 * Writes packed 8-bit RGB pixels to a PNG file through libpng. libpng reports errors by jumping
 * back to the setjmp call, so a failure in any later step ends in the one cleanup branch.
 */
#include "png_writer.h"

#include <cstdio>
#include <png.h>
#include <vector>

namespace preview
{

bool WritePng(char const *path, int width, int height, uint8_t const *rgb, bool rows_bottom_up)
{
    FILE *file = fopen(path, "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Built before setjmp, so that an error jump doesn't skip its destructor.
    std::vector<png_bytep> rows((size_t)height);
    if (!png || !info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    for (int y = 0; y < height; ++y)
    {
        // With height 3 and bottom-up input, y = 0 takes source row 2.
        int source = rows_bottom_up ? height - 1 - y : y;
        rows[(size_t)y] = (png_bytep)(rgb + (size_t)source * (size_t)width * 3);
    }
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(file) == 0;
}

} // namespace preview
