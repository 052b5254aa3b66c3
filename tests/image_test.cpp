#include <gtest/gtest.h>

#include <string>

#include "image/image.h"
#include "ruk/base/log.h"
#include "support/death.h"

using ruk::Image;
using ruk::ImageData;
using ruk::ivec2;
using ruk::PixelFormat;
using ruk_test::AssertLine;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace
{

std::string Fixture(char const *name)
{
    return std::string(RUK_TEST_DATA_DIR) + name;
}

struct Pixel
{
    int r, g, b, a;
    bool operator==(Pixel const &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream &operator<<(std::ostream &os, Pixel const &p)
{
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

Pixel At(Image *img, int x, int y)
{
    uint8_t const *p = img->Lock() + ((size_t)y * img->GetSize().x + x) * 4;
    return Pixel{ p[0], p[1], p[2], p[3] };
}

} // namespace

TEST(Image, FilesComeOutAsRgbaBytes)
{
    struct Case
    {
        char const *file;
        ivec2 size;
        std::vector<Pixel> pixels; // row by row
    } const cases[] = {
        // 24-bit: widened to 32 bits, opaque.
        { "rgb.png", ivec2(4, 2),
          { { 255, 0, 0, 255 }, { 0, 255, 0, 255 }, { 0, 0, 255, 255 }, { 10, 20, 30, 255 },
            { 40, 50, 60, 255 }, { 70, 80, 90, 255 }, { 100, 110, 120, 255 }, { 255, 255, 255, 255 } } },
        // 32-bit: alpha kept as stored, not blended.
        { "rgba.png", ivec2(3, 2),
          { { 1, 2, 3, 4 }, { 5, 6, 7, 128 }, { 9, 10, 11, 255 },
            { 13, 14, 15, 0 }, { 17, 18, 19, 20 }, { 21, 22, 23, 24 } } },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.file);
        CaptureStderr();
        Image *img = Image::Create(Fixture(c.file).c_str());
        EXPECT_EQ(GetCapturedStderr(), "");
        EXPECT_EQ(img->GetSize(), c.size);
        EXPECT_EQ(img->GetFormat(), PixelFormat::RGBA_8);
        for (int i = 0; i < (int)c.pixels.size(); ++i)
            EXPECT_EQ(At(img, i % c.size.x, i / c.size.x), c.pixels[i]) << "pixel " << i;
        Image::Destroy(img);
    }
}

TEST(Image, MissingFileGivesThePlaceholder)
{
    CaptureStderr();
    Image *img = Image::Create("nowhere/missing.png");
    EXPECT_EQ(GetCapturedStderr(), "ERROR: could not load image nowhere/missing.png\n");
    EXPECT_EQ(img->GetSize(), ivec2(256, 256));
    EXPECT_EQ(img->GetFormat(), PixelFormat::RGBA_8);
    EXPECT_EQ(At(img, 0, 0), (Pixel{ 0, 0, 0, 0 }));
    EXPECT_EQ(At(img, 1, 0), (Pixel{ 255, 1, 0, 0 }));
    EXPECT_EQ(At(img, 16, 0), (Pixel{ 0, 16, 0, 255 }));
    EXPECT_EQ(At(img, 17, 16), (Pixel{ 255, 17, 16, 0 }));
    EXPECT_EQ(At(img, 255, 255), (Pixel{ 0, 255, 255, 0 }));
    EXPECT_EQ(At(img, 0, 255), (Pixel{ 255, 0, 255, 255 }));
    Image::Destroy(img);
}

TEST(Image, OneImagePerNameDecodedOnce)
{
    CaptureStderr();
    Image *a = Image::Create("data/glyphs.png");
    Image *b = Image::Create("data/glyphs.png");
    // Decoding (and so failing) happens for the first request only.
    EXPECT_EQ(GetCapturedStderr(), "ERROR: could not load image data/glyphs.png\n");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->RefCount(), 2);
    // Names are exact: another spelling is another image.
    CaptureStderr();
    Image *c = Image::Create("data/GLYPHS.png");
    GetCapturedStderr();
    EXPECT_NE(a, c);
    EXPECT_EQ(c->RefCount(), 1);

    Image::Destroy(a);
    Image::Destroy(b);
    EXPECT_EQ(a->RefCount(), 0);
    // Dropping to zero keeps the pixels and the registry entry.
    EXPECT_EQ(Image::Create("data/glyphs.png"), a);
    EXPECT_EQ(At(a, 1, 0), (Pixel{ 255, 1, 0, 0 }));
    Image::Destroy(a);
    Image::Destroy(c);
}

TEST(ImageDeathTest, DestroyingMoreOftenThanCreatedStops)
{
    CaptureStderr();
    Image *img = Image::Create(Fixture("rgb.png").c_str());
    GetCapturedStderr();
    Image::Destroy(img);
    EXPECT_DEATH(Image::Destroy(img), AssertLine("image/image.cpp", "img->m_data->m_refcount > 0"));
}

namespace
{

// Back ends that only answer for names under "spy/" and say when they are
// asked, so the order of the loader list shows in the log.
template <int N>
ImageData *Spy(char const *path)
{
    if (strncmp(path, "spy/", 4) == 0)
        ruk::Log::Info("spy %d %s\n", N, path);
    return nullptr;
}

class TwoByTwo : public ImageData
{
public:
    bool Open(char const *) override
    {
        m_size = ivec2(2, 2);
        m_format = PixelFormat::RGBA_8;
        return true;
    }
    bool Close() override { return true; }
    uint8_t *GetData() const override { return const_cast<uint8_t *>(m_pixels); }

    uint8_t m_pixels[16] = { 9 };
};

ImageData *Fake(char const *path)
{
    if (strncmp(path, "fake/", 5) != 0)
        return nullptr;
    TwoByTwo *data = new TwoByTwo();
    data->Open(path);
    return data;
}

} // namespace

TEST(Image, LoadersAreTriedByDecreasingPriority)
{
    ruk::RegisterImageLoader(Spy<25>, 25);
    ruk::RegisterImageLoader(Spy<50>, 50); // goes ahead of SDL_image's 50
    ruk::RegisterImageLoader(Spy<99>, 99);
    ruk::RegisterImageLoader(Fake, 75);

    CaptureStderr();
    Image *spied = Image::Create("spy/none.png");
    EXPECT_EQ(GetCapturedStderr(), "INFO: spy 99 spy/none.png\n"
                                   "INFO: spy 50 spy/none.png\n"
                                   "ERROR: could not load image spy/none.png\n"
                                   "INFO: spy 25 spy/none.png\n");
    EXPECT_EQ(spied->GetSize(), ivec2(256, 256));

    // The first back end that succeeds wins; later ones are not asked.
    CaptureStderr();
    Image *faked = Image::Create("fake/any.png");
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(faked->GetSize(), ivec2(2, 2));
    EXPECT_EQ(faked->Lock()[0], 9);
}
