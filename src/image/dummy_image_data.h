#pragma once

// The placeholder image back end, private to the image loader.
//
// Threads: made by Image::Create, under the image registry's lock.

#include "image/image.h"

namespace ruk
{

// The last resort: a 256 x 256 test pattern for any name, so a missing
// picture still gives something recognisable on screen.
class DummyImageData : public ImageData
{
public:
    static ImageData *Create(char const *path);

    ~DummyImageData() override;

    bool Open(char const *path) override;
    bool Close() override;
    uint8_t *GetData() const override;

private:
    uint8_t *m_pixels = nullptr;
};

} // namespace ruk
