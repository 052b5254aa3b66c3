#include "image/sdl_image_data.h"

#include <SDL.h>
#include <SDL_image.h>

#include "datadir.h"
#include "image/picture_header.h"
#include "platform/files.h"
#include "ruk/base/log.h"

namespace ruk
{

namespace
{

// Masks that put the bytes of each pixel in R, G, B, A memory order.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
Uint32 const rmask = 0x000000FF, gmask = 0x0000FF00, bmask = 0x00FF0000, amask = 0xFF000000;
#else
Uint32 const rmask = 0xFF000000, gmask = 0x00FF0000, bmask = 0x0000FF00, amask = 0x000000FF;
#endif

bool IsPackedRgba(SDL_Surface const *s)
{
    SDL_PixelFormat const *f = s->format;
    return f->BytesPerPixel == 4 && f->Rmask == rmask && f->Gmask == gmask && f->Bmask == bmask &&
           f->Amask == amask && s->pitch == s->w * 4;
}

} // namespace

ImageData *SdlImageData::Create(char const *path)
{
    SdlImageData *data = new SdlImageData();
    if (data->Open(path))
        return data;
    delete data;
    return nullptr;
}

SdlImageData::~SdlImageData()
{
    Close();
}

bool SdlImageData::Open(char const *path)
{
    for (String const &candidate : CandidatePaths(path))
    {
        SDL_RWops *rw =
            NamesRegularFile(candidate.C()) ? SDL_RWFromFile(candidate.C(), "rb") : nullptr;
        if (!rw)
            continue;
        // Only formats whose size can be read before decoding are decoded,
        // and each by the decoder of the format its header names.
        PictureHeader header;
        if (!ReadPictureHeader(rw, &header))
        {
            SDL_RWclose(rw);
            continue;
        }
        if (!CheckPictureSize(path, header.width, header.height))
        {
            SDL_RWclose(rw);
            return false;
        }
        m_img = IMG_LoadTyped_RW(rw, 1, const_cast<char *>(header.type));
        if (m_img)
            break;
    }

    if (!m_img)
    {
        Log::Error("could not load image %s\n", path);
        return false;
    }

    m_size = ivec2(m_img->w, m_img->h);

    // Anything but tightly packed R, G, B, A bytes (24-bit and paletted
    // files, other channel orders) is blitted onto a surface that is.
    if (!IsPackedRgba(m_img))
    {
        SDL_Surface *tmp =
            SDL_CreateRGBSurface(SDL_SWSURFACE, m_img->w, m_img->h, 32, rmask, gmask, bmask, amask);
        if (!tmp)
        {
            Log::Error("could not convert image %s: %s\n", path, SDL_GetError());
            Close();
            return false;
        }
        // Copy the source alpha instead of blending with it; a source
        // without alpha comes out opaque.
        SDL_SetAlpha(m_img, 0, SDL_ALPHA_OPAQUE);
        SDL_BlitSurface(m_img, nullptr, tmp, nullptr);
        SDL_FreeSurface(m_img);
        m_img = tmp;
    }

    m_format = m_img->format->Amask ? PixelFormat::RGBA_8 : PixelFormat::RGB_8;
    return true;
}

bool SdlImageData::Close()
{
    if (m_img)
        SDL_FreeSurface(m_img);
    m_img = nullptr;
    return true;
}

uint8_t *SdlImageData::GetData() const
{
    return m_img ? static_cast<uint8_t *>(m_img->pixels) : nullptr;
}

} // namespace ruk
