// The SDL 1.2 calls the engine makes that emscripten's SDL (JavaScript)
// does not have, or has without the stream functions the engine calls
// through SDL_RWread and SDL_RWseek. Functions defined here take the place
// of the library's; each does what the browser allows.
#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// stb_image, which emscripten links for SDL_image (-sSTB_IMAGE=1).
extern "C" unsigned char *stbi_load_from_memory(unsigned char const *buffer, int length, int *x,
                                                int *y, int *channels, int desired_channels);
extern "C" void stbi_image_free(void *data);

namespace
{

FILE *File(SDL_RWops *context)
{
    return static_cast<FILE *>(context->hidden.unknown.data1);
}

long Seek(SDL_RWops *context, long offset, int whence)
{
    if (fseek(File(context), offset, whence) != 0)
    {
        SDL_SetError("cannot seek");
        return -1;
    }
    return ftell(File(context));
}

size_t Read(SDL_RWops *context, void *bytes, size_t size, size_t count)
{
    return fread(bytes, size, count, File(context));
}

size_t Write(SDL_RWops *context, void const *bytes, size_t size, size_t count)
{
    return fwrite(bytes, size, count, File(context));
}

int Close(SDL_RWops *context)
{
    int status = fclose(File(context)) == 0 ? 0 : -1;
    free(context);
    return status;
}

} // namespace

extern "C"
{

    // A stream over a C file, as SDL's own: its functions work through the
    // SDL_RWread and SDL_RWseek macros, and SDL_RWclose frees it.
    SDL_RWops *SDL_RWFromFile(char const *path, char const *mode)
    {
        FILE *file = fopen(path, mode);
        if (!file)
        {
            SDL_SetError("cannot open %s", path);
            return nullptr;
        }
        SDL_RWops *context = static_cast<SDL_RWops *>(calloc(1, sizeof(SDL_RWops)));
        context->seek = Seek;
        context->read = Read;
        context->write = Write;
        context->close = Close;
        context->hidden.unknown.data1 = file;
        return context;
    }

    // Decodes with stb_image into a 32-bit surface (R, G, B, A bytes); the
    // type is not needed, stb_image tells the format from the bytes.
    SDL_Surface *IMG_LoadTyped_RW(SDL_RWops *src, int freesrc, char *)
    {
        if (!src)
            return nullptr;
        long end = SDL_RWseek(src, 0, RW_SEEK_END);
        SDL_Surface *surface = nullptr;
        if (end > 0 && SDL_RWseek(src, 0, RW_SEEK_SET) == 0)
        {
            unsigned char *bytes = static_cast<unsigned char *>(malloc((size_t)end));
            int w = 0, h = 0, channels = 0;
            unsigned char *pixels = nullptr;
            if (bytes && SDL_RWread(src, bytes, 1, (size_t)end) == (size_t)end)
                pixels = stbi_load_from_memory(bytes, (int)end, &w, &h, &channels, 4);
            free(bytes);
            if (pixels)
            {
                surface = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x000000ff, 0x0000ff00,
                                               0x00ff0000, channels == 4 ? 0xff000000 : 0);
                // Its pixels are plain memory; locking would copy them to a
                // canvas, which nothing here draws.
                if (surface)
                    for (int y = 0; y < h; ++y)
                        memcpy(static_cast<unsigned char *>(surface->pixels) + y * surface->pitch,
                               pixels + (size_t)y * (size_t)w * 4, (size_t)w * 4);
                stbi_image_free(pixels);
            }
            else
                SDL_SetError("cannot decode the picture");
        }
        if (freesrc)
            SDL_RWclose(src);
        return surface;
    }

    // No WAV reader: a page's sounds are Ogg Vorbis (the show's music); a WAV
    // file gives the loader's usual error.
    SDL_AudioSpec *SDL_LoadWAV_RW(SDL_RWops *src, int freesrc, SDL_AudioSpec *, Uint8 **, Uint32 *)
    {
        if (src && freesrc)
            SDL_RWclose(src);
        SDL_SetError("WAV files are not read in a browser");
        return nullptr;
    }

    void SDL_FreeWAV(Uint8 *)
    {
    }

    // Only the identity: the browser's mixer takes 16-bit samples (its
    // Mix_QuickLoad_RAW reads no other kind), which is what the decoder makes.
    int SDL_BuildAudioCVT(SDL_AudioCVT *cvt, SDL_AudioFormat src_format, Uint8 src_channels,
                          int src_rate, SDL_AudioFormat dst_format, Uint8 dst_channels,
                          int dst_rate)
    {
        if (src_format == dst_format && src_channels == dst_channels && src_rate == dst_rate)
        {
            memset(cvt, 0, sizeof *cvt);
            cvt->len_mult = 1;
            cvt->len_ratio = 1.0;
            return 0;
        }
        SDL_SetError("no audio conversion in a browser");
        return -1;
    }

    int SDL_ConvertAudio(SDL_AudioCVT *)
    {
        SDL_SetError("no audio conversion in a browser");
        return -1;
    }

} // extern "C"
