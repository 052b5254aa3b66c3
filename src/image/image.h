#pragma once

#include <cstdint>

#include "ruk/base/string.h"
#include "ruk/base/vector.h"

namespace ruk
{

// Pixel layouts an image or texture can have. Codes 3 to 5 have no name;
// nothing loads them, but texture uploads know how to send them.
enum class PixelFormat : int
{
    Unknown = 0,
    RGB_8 = 1,  // R, G, B bytes
    RGBA_8 = 2, // R, G, B, A bytes
};

// Pixels decoded by one back end. Rows run top to bottom with no padding.
class ImageData
{
public:
    virtual ~ImageData() {}

    virtual bool Open(char const *path) = 0;
    virtual bool Close() = 0;
    virtual uint8_t *GetData() const = 0;

    ivec2 m_size = ivec2(0, 0);
    PixelFormat m_format = PixelFormat::Unknown;
    int32_t m_refcount = 0;
};

// The largest picture a back end decodes: at most MaxPictureSide pixels
// wide and high, and at most MaxPicturePixels in all (64 MiB of RGBA
// bytes). Back ends check the size a file declares before decoding it and
// refuse a larger picture with one error line, so the placeholder stands in.
int const MaxPictureSide = 8192;
int64_t const MaxPicturePixels = int64_t(1) << 24;

// Brings the side limit to what the OpenGL driver can hold in one texture
// (Video::Setup reports it), never above MaxPictureSide. Any thread.
void LimitPictureSide(int pixels);
// min(MaxPictureSide, the driver's limit once reported).
int PictureSideLimit();

// Whether a picture of width x height is within both limits; if not, logs
// "image NAME is W × H, larger than ..." at error level and returns false.
bool CheckPictureSize(char const *name, int64_t width, int64_t height);

// Tries to decode path; null when this back end cannot.
typedef ImageData *(*ImageLoaderFactory)(char const *path);

// Adds a back end to the loader list. Higher priorities are tried first;
// among equal priorities the one registered last goes first.
void RegisterImageLoader(ImageLoaderFactory factory, int32_t priority);

// A picture file shared by name. Always has pixels: a file that no back end
// can read gives the placeholder pattern.
class Image
{
public:
    // The same name always gives the same Image; each call takes a reference.
    static Image *Create(char const *name);
    // Gives back one reference. The pixels stay for the rest of the run.
    static void Destroy(Image *img);

    ivec2 GetSize() const;
    PixelFormat GetFormat() const;
    uint8_t *Lock();
    int32_t RefCount() const;

private:
    Image() = default;
    ~Image() = default;

    ImageData *m_data = nullptr;
};

} // namespace ruk
