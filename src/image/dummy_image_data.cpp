/*
 * Makes a generated RGBA picture in place of a file: Create opens it, and Close or the destructor
 * frees the pixels.
 */
#include "image/dummy_image_data.h"

namespace ruk
{

ImageData *DummyImageData::Create(char const *path)
{
    DummyImageData *data = new DummyImageData();
    if (data->Open(path))
        return data;
    delete data;
    return nullptr;
}

DummyImageData::~DummyImageData()
{
    Close();
}

bool DummyImageData::Open(char const *)
{
    m_size = ivec2(256, 256);
    m_format = PixelFormat::RGBA_8;
    m_pixels = new uint8_t[256 * 256 * 4];

    // Red checks single pixels, green and blue ramp across and down, alpha
    // checks 16 x 16 blocks.
    uint8_t *p = m_pixels;
    // Row 0, column 17 gets red 255, green 17, blue 0 and alpha 255.
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j)
        {
            *p++ = ((i ^ j) & 1) ? 255 : 0;
            *p++ = (uint8_t)j;
            *p++ = (uint8_t)i;
            *p++ = (((i >> 4) ^ (j >> 4)) & 1) ? 255 : 0;
        }
    return true;
}

bool DummyImageData::Close()
{
    // Resetting the pointer lets the destructor call Close again after an explicit Close, since
    // deleting null does nothing.
    delete[] m_pixels;
    m_pixels = nullptr;
    return true;
}

uint8_t *DummyImageData::GetData() const
{
    return m_pixels;
}

} // namespace ruk
