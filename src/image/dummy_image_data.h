#pragma once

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
