#pragma once

// Picture files decoded once and shared by name for the rest of the run,
// through back ends tried in order of priority: SDL_image for real files,
// then a placeholder pattern that never fails, so a caller always gets
// pixels.
//
// Threads: Create and Destroy from any thread (the registry is locked; the
// engine takes images on the main thread and may give them back from a
// destructor on the game thread). An image's size, format and pixels do not
// change after Create, so any thread holding a reference may read them.
// RegisterImageLoader is not locked: call it during static initialisation
// or before the first Create. The picture size limits, from any thread.
//
//   Image *img = Image::Create("data/glyphs.png");
//   ivec2 size = img->GetSize();
//   uint8_t const *rgba = img->Lock();   // rows top first, no padding
//   ...
//   Image::Destroy(img);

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
// A back end fills m_size and m_format in Open; the registry keeps
// m_refcount.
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
    // The pixels, GetSize().x * GetSize().y of them in GetFormat's layout.
    // Nothing is locked: the pixels never change.
    uint8_t *Lock();
    // References taken by Create and not yet given back.
    int32_t RefCount() const;

private:
    Image() = default;
    ~Image() = default;

    ImageData *m_data = nullptr;
};

} // namespace ruk
