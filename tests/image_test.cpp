#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "image/image.h"
#include "ruk/base/log.h"
#include "support/death.h"
#include "support/log_capture.h"

using ruk::Image;
using ruk::ImageData;
using ruk::ivec2;
using ruk::PixelFormat;
using ruk_test::AssertLine;
using ruk_test::CaptureLog;
using ruk_test::GetCapturedLog;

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
        { "rgb.png",
          ivec2(4, 2),
          { { 255, 0, 0, 255 },
            { 0, 255, 0, 255 },
            { 0, 0, 255, 255 },
            { 10, 20, 30, 255 },
            { 40, 50, 60, 255 },
            { 70, 80, 90, 255 },
            { 100, 110, 120, 255 },
            { 255, 255, 255, 255 } } },
        // 32-bit: alpha kept as stored, not blended.
        { "rgba.png",
          ivec2(3, 2),
          { { 1, 2, 3, 4 },
            { 5, 6, 7, 128 },
            { 9, 10, 11, 255 },
            { 13, 14, 15, 0 },
            { 17, 18, 19, 20 },
            { 21, 22, 23, 24 } } },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.file);
        CaptureLog();
        Image *img = Image::Create(Fixture(c.file).c_str());
        EXPECT_EQ(GetCapturedLog(), "");
        EXPECT_EQ(img->GetSize(), c.size);
        EXPECT_EQ(img->GetFormat(), PixelFormat::RGBA_8);
        for (int i = 0; i < (int)c.pixels.size(); ++i)
            EXPECT_EQ(At(img, i % c.size.x, i / c.size.x), c.pixels[i]) << "pixel " << i;
        Image::Destroy(img);
    }
}

TEST(Image, MissingFileGivesThePlaceholder)
{
    CaptureLog();
    Image *img = Image::Create("nowhere/missing.png");
    EXPECT_EQ(GetCapturedLog(), "ERROR: could not load image nowhere/missing.png\n");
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
    CaptureLog();
    Image *a = Image::Create("data/glyphs.png");
    Image *b = Image::Create("data/glyphs.png");
    // Decoding (and so failing) happens for the first request only.
    EXPECT_EQ(GetCapturedLog(), "ERROR: could not load image data/glyphs.png\n");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->RefCount(), 2);
    // Names are exact: another spelling is another image.
    CaptureLog();
    Image *c = Image::Create("data/GLYPHS.png");
    GetCapturedLog();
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

TEST(Image, OtherFormatsLoadByTheirContent)
{
    struct Case
    {
        char const *file;
        ivec2 size;
    } const cases[] = {
        { "small.jpg", ivec2(6, 4) },
        { "small.gif", ivec2(5, 3) },
        { "small.bmp", ivec2(7, 2) },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.file);
        CaptureLog();
        Image *img = Image::Create(Fixture(c.file).c_str());
        EXPECT_EQ(GetCapturedLog(), "");
        EXPECT_EQ(img->GetSize(), c.size);
        Pixel p = At(img, c.size.x - 1, c.size.y - 1);
        EXPECT_NEAR(p.r, 200, 4);
        EXPECT_NEAR(p.g, 100, 4);
        EXPECT_NEAR(p.b, 50, 4);
        Image::Destroy(img);
    }
}

namespace
{

std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s += (char)b;
    return s;
}

std::string Big32(uint32_t v)
{
    return Bytes({ (int)(v >> 24), (int)(v >> 16 & 255), (int)(v >> 8 & 255), (int)(v & 255) });
}

std::string Little16(uint32_t v)
{
    return Bytes({ (int)(v & 255), (int)(v >> 8 & 255) });
}

std::string Little32(uint32_t v)
{
    return Little16(v & 0xffff) + Little16(v >> 16);
}

// The start of a PNG file declaring width x height, cut off in its first
// data chunk: a few dozen bytes that would decode to gigabytes.
std::string PngHeader(uint32_t width, uint32_t height)
{
    return std::string("\x89PNG\r\n\x1a\n", 8) + Big32(13) + "IHDR" + Big32(width) + Big32(height) +
           Bytes({ 8, 6, 0, 0, 0 }) + Big32(0) + Big32(1000) + "IDAT" + Bytes({ 0x78, 0x9c });
}

std::string WriteTemp(char const *name, std::string const &bytes)
{
    std::string path = testing::TempDir() + name;
    FILE *f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

} // namespace

// A picture larger than a side limit or the pixel budget is refused from
// the size its header declares, before anything is decoded: one error line,
// then the placeholder.
TEST(Image, HugeDeclaredSizesAreRefusedBeforeDecoding)
{
    struct Case
    {
        char const *name;
        std::string bytes;
        char const *size;
    } const cases[] = {
        { "wide.png", PngHeader(8193, 1), "8193 × 1" },
        { "square.png", PngHeader(8193, 8193), "8193 × 8193" },
        { "budget.png", PngHeader(4097, 4097), "4097 × 4097" },
        { "largest.png", PngHeader(0xffffffff, 0xffffffff), "4294967295 × 4294967295" },
        // A start-of-frame after an application segment.
        { "huge.jpg", Bytes({ 0xff, 0xd8, 0xff, 0xe0, 0,    4,    0, 0, 0xff, 0xc0, 0,
                              11,   8,    0xff, 0xff, 0xff, 0xff, 1, 1, 0x11, 0 }),
          "65535 × 65535" },
        // A one-pixel screen whose first image, after a comment, is huge.
        { "huge.gif",
          "GIF89a" + Little16(1) + Little16(1) + Bytes({ 0x80, 0, 0, 0, 0, 0, 0, 0, 0 }) +
              Bytes({ '!', 0xfe, 2, 'h', 'i', 0 }) + "," + Little16(0) + Little16(0) +
              Little16(20000) + Little16(20000) + Bytes({ 0 }),
          "20000 × 20000" },
        // Bottom-up and top-down rows.
        { "huge.bmp",
          "BM" + Little32(0) + Little32(0) + Little32(54) + Little32(40) + Little32(100000) +
              Little32(3),
          "100000 × 3" },
        { "tall.bmp",
          "BM" + Little32(0) + Little32(0) + Little32(54) + Little32(40) + Little32(2) +
              Little32((uint32_t)-9000),
          "2 × 9000" },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = WriteTemp(c.name, c.bytes);
        CaptureLog();
        Image *img = Image::Create(path.c_str());
        EXPECT_EQ(GetCapturedLog(), "ERROR: image " + path + " is " + c.size +
                                        ", larger than 8192 × 8192 or 16777216 pixels\n");
        EXPECT_EQ(img->GetSize(), ivec2(256, 256));
        Image::Destroy(img);
    }
}

// Within the limits the decoder has its say; formats whose size cannot be
// read first are not decoded at all.
TEST(Image, OnlyPicturesOfKnownSizeAreDecoded)
{
    char const *const files[][2] = {
        { "cut.png", "" }, // within the limits, but its data is cut off
        { "plain.ppm", "P6 1 1 255 \x01\x02\x03" },
        { "short.png", "\x89PNG\r\n\x1a\n" },
    };
    std::string cut = PngHeader(8192, 2048);
    for (auto const &file : files)
    {
        SCOPED_TRACE(file[0]);
        std::string path = WriteTemp(file[0], *file[1] ? std::string(file[1]) : cut);
        CaptureLog();
        Image *img = Image::Create(path.c_str());
        std::string log = GetCapturedLog();
        EXPECT_EQ(log.substr(log.rfind("ERROR")), "ERROR: could not load image " + path + "\n");
        EXPECT_EQ(img->GetSize(), ivec2(256, 256));
        Image::Destroy(img);
    }
}

// Only regular files are opened: a named pipe without a writer would wait
// for ever, a directory or a device never gives a picture.
TEST(Image, OnlyRegularFilesAreOpened)
{
    std::string pipe = testing::TempDir() + "pipe.png";
    remove(pipe.c_str());
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (std::string const &path : { pipe, testing::TempDir(), std::string("/dev/zero") })
    {
        SCOPED_TRACE(path);
        CaptureLog();
        Image *img = Image::Create(path.c_str());
        EXPECT_EQ(GetCapturedLog(), "ERROR: could not load image " + path + "\n");
        EXPECT_EQ(img->GetSize(), ivec2(256, 256));
        Image::Destroy(img);
    }
    remove(pipe.c_str());
}

// The OpenGL driver's own limit can lower the side limit, never raise it.
TEST(Image, TheDriversTextureLimitHolds)
{
    EXPECT_EQ(ruk::PictureSideLimit(), 8192);
    ruk::LimitPictureSide(4096);
    EXPECT_EQ(ruk::PictureSideLimit(), 4096);
    CaptureLog();
    EXPECT_TRUE(ruk::CheckPictureSize("x", 4096, 4096));
    EXPECT_FALSE(ruk::CheckPictureSize("x", 4097, 1));
    EXPECT_EQ(GetCapturedLog(),
              "ERROR: image x is 4097 × 1, larger than 4096 × 4096 or 16777216 pixels\n");
    ruk::LimitPictureSide(0);
    ruk::LimitPictureSide(1 << 20);
    EXPECT_EQ(ruk::PictureSideLimit(), 8192);
    EXPECT_TRUE(ruk::CheckPictureSize("x", 8192, 2048));
    EXPECT_FALSE(ruk::CheckPictureSize("x", 8192, 2049));
}

TEST(ImageDeathTest, DestroyingMoreOftenThanCreatedStops)
{
    CaptureLog();
    Image *img = Image::Create(Fixture("rgb.png").c_str());
    GetCapturedLog();
    Image::Destroy(img);
    EXPECT_DEATH(Image::Destroy(img), AssertLine("image/image.cpp", "img->m_data->m_refcount > 0"));
}

namespace
{

// Back ends that only answer for names under "spy/" and say when they are
// asked, so the order of the loader list shows in the log.
template <int N> ImageData *Spy(char const *path)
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

    CaptureLog();
    Image *spied = Image::Create("spy/none.png");
    EXPECT_EQ(GetCapturedLog(), "INFO: spy 99 spy/none.png\n"
                                "INFO: spy 50 spy/none.png\n"
                                "ERROR: could not load image spy/none.png\n"
                                "INFO: spy 25 spy/none.png\n");
    EXPECT_EQ(spied->GetSize(), ivec2(256, 256));

    // The first back end that succeeds wins; later ones are not asked.
    CaptureLog();
    Image *faked = Image::Create("fake/any.png");
    EXPECT_EQ(GetCapturedLog(), "");
    EXPECT_EQ(faked->GetSize(), ivec2(2, 2));
    EXPECT_EQ(faked->Lock()[0], 9);
}
