#include "image/png_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ruk/base/log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace ruk
{

namespace
{

void WriteToFile(void *context, void *data, int size)
{
    FILE *file = static_cast<FILE *>(context);
    fwrite(data, 1, (size_t)size, file);
}

} // namespace

// The same file as libpng writes natively, without libpng: emscripten's
// libpng is a port that needs the network.
bool WritePng(char const *path, int width, int height, uint8_t const *rgb, bool rows_bottom_up)
{
    FILE *file = fopen(path, "wb");
    if (!file)
    {
        Log::Error("cannot write %s: %s\n", path, strerror(errno));
        return false;
    }
    stbi_flip_vertically_on_write(rows_bottom_up ? 1 : 0);
    if (!stbi_write_png_to_func(WriteToFile, file, width, height, 3, rgb, width * 3))
    {
        Log::Error("cannot encode %s\n", path);
        fclose(file);
        return false;
    }
    return fclose(file) == 0;
}

} // namespace ruk
