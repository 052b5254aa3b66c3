#pragma once

// The SDL_image back end, private to the image loader.
//
// Threads: made by Image::Create, under the image registry's lock.

#include "image/image.h"

struct SDL_Surface;

namespace ruk
{

// Decodes PNG, JPEG, GIF and BMP files through SDL_image, once the size
// their header declares is known to be within the picture limits (see
// image.h). Pixels always come out as R, G, B, A bytes: surfaces in any
// other layout are converted once after loading.
class SdlImageData : public ImageData
{
public:
    static ImageData *Create(char const *path);

    ~SdlImageData() override;

    bool Open(char const *path) override;
    bool Close() override;
    uint8_t *GetData() const override;

private:
    SDL_Surface *m_img = nullptr;
};

} // namespace ruk
