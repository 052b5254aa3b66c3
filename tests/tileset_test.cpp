/*
 * Checks tile sets through the whole life of a texture, from registration through upload to
 * deletion. A typical test registers a tile set, runs frames so that the upload takes place,
 * compares the getters or the pixels read back from GL with known values, then deregisters and
 * runs more frames so that the deletion takes place too. Tile sets are shared by file name and
 * counted, so a registration needs its own release, and tests on missing files use different
 * made-up names to stay apart.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <string>
#include <vector>

#include "gpu/video.h"
#include "support/death.h"
#include "support/gl_context.h"
#include "support/log_capture.h"
#include "support/ticker_run.h"
#include "tileset.h"

using ruk::box2;
using ruk::DeregisterTileSet;
using ruk::ibox2;
using ruk::ivec2;
using ruk::RegisterTileSet;
using ruk::TileSet;
using ruk::vec2;
using ruk::vec3;
using ruk_test::CaptureLog;
using ruk_test::GetCapturedLog;
using ruk_test::RunFrames;

namespace
{

class TileSetTest : public ruk_test::GLTest
{
};

// Plain concatenation, so RUK_TEST_DATA_DIR has to end in a separator. The result is a temporary
// in most calls: its c_str() lasts only to the end of the full expression.
std::string Fixture(char const *name)
{
    return std::string(RUK_TEST_DATA_DIR) + name;
}

// A tile set of a file that does not exist: the 256 x 256 placeholder.
TileSet *Placeholder(char const *name)
{
    // The capture opens before the load and its text is dropped, which keeps the messages of an
    // expected failure out of the test output.
    CaptureLog();
    TileSet *ts = RegisterTileSet(name);
    GetCapturedLog();
    return ts;
}

// Reads level 0 back as tightly packed RGBA rows, four bytes a texel. It needs a current GL
// context and a tile set that is already uploaded, because before that the texture name is 0.
std::vector<uint8_t> TextureBytes(TileSet *ts)
{
    ivec2 size = ts->GetTextureSize();
    // Filled with 0xEE, so texels that GL fails to write show up as wrong instead of passing for
    // zero padding.
    std::vector<uint8_t> bytes((size_t)size.x * size.y * 4, 0xEE);
    ruk::Video::SetTexture(0, ts->GetTexture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    ruk::Video::SetTexture(0, 0);
    return bytes;
}

} // namespace

TEST_F(TileSetTest, UploadsAPowerOfTwoTextureOnTheFirstDrawTick)
{
    // Each side of the texture is the image side rounded up to a power of two: 300 becomes 512,
    // 200 becomes 256, 3 becomes 4, and 2 stays 2.
    struct Case
    {
        std::string file;
        ivec2 image, texture;
    } const cases[] = {
        { Fixture("pad300x200.png"), ivec2(300, 200), ivec2(512, 256) },
        { Fixture("rgba.png"), ivec2(3, 2), ivec2(4, 2) },
        { "nowhere/square.png", ivec2(256, 256), ivec2(256, 256) },
        // Refused from its header: the placeholder.
        { Fixture("declares-16383x32767.png"), ivec2(256, 256), ivec2(256, 256) },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.file);
        // Used for the files that exist as well; here it only serves to keep the log quiet.
        TileSet *ts = Placeholder(c.file.c_str());
        EXPECT_EQ(ts->GetImageSize(), c.image);
        EXPECT_EQ(ts->GetTextureSize(), c.texture);
        // Both sizes are known straight after registering, while the texture itself has to wait
        // for the frames below.
        EXPECT_FALSE(ts->IsReady());
        EXPECT_EQ(ts->GetTexture(), 0u);

        RunFrames(2);
        ASSERT_TRUE(ts->IsReady());
        ASSERT_NE(ts->GetTexture(), 0u);
        DeregisterTileSet(ts);
    }
    // Gives the released tile sets the frames they need to be deleted before the test ends.
    RunFrames(3);
}

TEST_F(TileSetTest, RowsKeepTheirPlaceAndThePaddingIsZero)
{
    TileSet *ts = RegisterTileSet(Fixture("pad300x200.png").c_str());
    RunFrames(2);
    ASSERT_TRUE(ts->IsReady());
    std::vector<uint8_t> bytes = TextureBytes(ts);

    // Mismatches are counted, so a broken upload gives two failures and not one for each of the
    // 512 * 256 texels.
    int bad_image = 0, bad_padding = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x)
        {
            uint8_t const *p = &bytes[((size_t)y * 512 + x) * 4];
            // The picture encodes its own coordinates, and no channel of it is ever 0, so image
            // and padding can't be confused. At (299, 10) red is 299 & 255 = 43, green is 10 | 1 =
            // 11, blue is 1 + 1 = 2 and alpha is 255.
            if (x < 300 && y < 200)
                bad_image += p[0] != ((x & 255) | 1) || p[1] != (y | 1) || p[2] != (x >> 8) + 1 ||
                             p[3] != 255;
            else
                bad_padding += p[0] || p[1] || p[2] || p[3];
        }
    EXPECT_EQ(bad_image, 0);
    EXPECT_EQ(bad_padding, 0);
    DeregisterTileSet(ts);
    RunFrames(3);
}

TEST_F(TileSetTest, PowerOfTwoPicturesGoUpAsTheyAre)
{
    TileSet *ts = Placeholder("nowhere/straight.png");
    RunFrames(2);
    ASSERT_TRUE(ts->IsReady());
    std::vector<uint8_t> bytes = TextureBytes(ts);
    // The row length of 256 is the placeholder's texture width. Values are widened to int so that
    // a failure prints numbers.
    auto texel = [&](int x, int y)
    {
        uint8_t const *p = &bytes[((size_t)y * 256 + x) * 4];
        return std::vector<int>{ p[0], p[1], p[2], p[3] };
    };
    // In these samples green equals x and blue equals y, so flipped rows or swapped axes would
    // show.
    EXPECT_EQ(texel(1, 0), (std::vector<int>{ 255, 1, 0, 0 }));
    EXPECT_EQ(texel(16, 0), (std::vector<int>{ 0, 16, 0, 255 }));
    EXPECT_EQ(texel(17, 16), (std::vector<int>{ 255, 17, 16, 0 }));
    EXPECT_EQ(texel(255, 200), (std::vector<int>{ 255, 255, 200, 255 }));
    DeregisterTileSet(ts);
    RunFrames(3);
}

TEST_F(TileSetTest, TilesMeasureTheirRectangleAgainstTheTexture)
{
    TileSet *ts = RegisterTileSet(Fixture("pad300x200.png").c_str());
    EXPECT_EQ(ts->AddTile(ibox2(0, 0, 300, 200)), 0);
    // Reaches down to row 256 although the picture ends at 200: the rectangle may cover padding.
    // Ids are handed out in order from 0.
    EXPECT_EQ(ts->AddTile(ibox2(128, 64, 256, 256)), 1);
    EXPECT_EQ(ts->TileCount(), 2);
    // Coordinates divide by the padded 512 x 256, not by the picture's 300 x 200. For tile 1 that
    // is 128 / 512, 64 / 256, 256 / 512 and 256 / 256. No frame has run yet, as the texture size
    // is enough.
    EXPECT_EQ(ts->GetTileTexCoords(0), box2(0, 0, 300.0f / 512, 200.0f / 256));
    EXPECT_EQ(ts->GetTileTexCoords(1), box2(0.25f, 0.25f, 0.5f, 1.0f));
    EXPECT_EQ(ts->GetTilePixels(1), ibox2(128, 64, 256, 256));
    DeregisterTileSet(ts);
    RunFrames(3);
}

TEST_F(TileSetTest, BlitTileWritesTwoTrianglesInsetByA128th)
{
    TileSet *ts = Placeholder("nowhere/blit.png");
    int id = ts->AddTile(ibox2(0, 0, 32, 16));

    vec3 pos[6];
    vec2 uv[6];
    // Before the upload the tile is invisible: all zeros.
    for (int i = 0; i < 6; ++i)
        pos[i] = vec3(7, 7, 7), uv[i] = vec2(7, 7);
    // The arrays hold 7 beforehand, so the zeros must be written by BlitTile, for all six
    // vertices.
    ts->BlitTile(id, vec3(10, 20, 0), 0, vec2(1, 1), pos, uv);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(pos[i], vec3(0, 0, 0)) << i;
        EXPECT_EQ(uv[i], vec2(0, 0)) << i;
    }

    RunFrames(2);
    ASSERT_TRUE(ts->IsReady());

    // The tile spans 32 / 256 = 0.125 in u and 16 / 256 = 0.0625 in v. Each end moves inwards by a
    // 128th of its span: 0.125 / 128 = 0.0009765625 for u1, and 0.125 minus that for u2.
    float const u1 = 0.0009765625f, u2 = 0.1240234375f;
    float const v1 = 0.00048828125f, v2 = 0.06201171875f;
    // Upright, the position is the lower left corner: x runs from 10 to 10 + 32 = 42 and y from 20
    // to 20 + 16 = 36, with the smaller v at the top. A negative scale extends the tile to the
    // other side, 10 - 32 = -22. In the scaled case 32 * 1.5 = 48 and 16 * 0.55 = 8.8, cut to 8,
    // give 58 and 28.
    struct Case
    {
        char const *what;
        int o;
        vec2 scale;
        vec3 pos[6];
        vec2 uv[6];
    } const cases[] = {
        { "upright",
          0,
          vec2(1, 1),
          { vec3(42, 36, 0), vec3(10, 36, 0), vec3(42, 20, 0), vec3(42, 20, 0), vec3(10, 36, 0),
            vec3(10, 20, 0) },
          { vec2(u2, v1), vec2(u1, v1), vec2(u2, v2), vec2(u2, v2), vec2(u1, v1), vec2(u1, v2) } },
        // Mirrored: the same span of x, walked from the other side, with
        // the u values swapped.
        { "mirrored",
          0,
          vec2(-1, 1),
          { vec3(10, 36, 0), vec3(-22, 36, 0), vec3(10, 20, 0), vec3(10, 20, 0), vec3(-22, 36, 0),
            vec3(-22, 20, 0) },
          { vec2(u1, v1), vec2(u2, v1), vec2(u1, v2), vec2(u1, v2), vec2(u2, v1), vec2(u2, v2) } },
        // Mirrored by the product of the scales: upside down it is
        // mirrored, turned round (both negative) it is not.
        { "upside down",
          0,
          vec2(1, -1),
          { vec3(10, 4, 0), vec3(42, 4, 0), vec3(10, 20, 0), vec3(10, 20, 0), vec3(42, 4, 0),
            vec3(42, 20, 0) },
          { vec2(u1, v1), vec2(u2, v1), vec2(u1, v2), vec2(u1, v2), vec2(u2, v1), vec2(u2, v2) } },
        { "turned round",
          0,
          vec2(-1, -1),
          { vec3(-22, 4, 0), vec3(10, 4, 0), vec3(-22, 20, 0), vec3(-22, 20, 0), vec3(10, 4, 0),
            vec3(10, 20, 0) },
          { vec2(u2, v1), vec2(u1, v1), vec2(u2, v2), vec2(u2, v2), vec2(u1, v1), vec2(u1, v2) } },
        // Lying in the xz plane: the height goes along z.
        { "lying",
          1,
          vec2(1, 1),
          { vec3(42, 20, 16), vec3(10, 20, 16), vec3(42, 20, 0), vec3(42, 20, 0), vec3(10, 20, 16),
            vec3(10, 20, 0) },
          { vec2(u2, v1), vec2(u1, v1), vec2(u2, v2), vec2(u2, v2), vec2(u1, v1), vec2(u1, v2) } },
        // Scaled sizes are truncated to whole units.
        { "scaled",
          0,
          vec2(1.5f, 0.55f),
          { vec3(58, 28, 0), vec3(10, 28, 0), vec3(58, 20, 0), vec3(58, 20, 0), vec3(10, 28, 0),
            vec3(10, 20, 0) },
          { vec2(u2, v1), vec2(u1, v1), vec2(u2, v2), vec2(u2, v2), vec2(u1, v1), vec2(u1, v2) } },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.what);
        ts->BlitTile(id, vec3(10, 20, 0), c.o, c.scale, pos, uv);
        for (int i = 0; i < 6; ++i)
        {
            // Positions are whole numbers and compare exactly; texture coordinates are allowed a
            // few units of float rounding.
            EXPECT_EQ(pos[i], c.pos[i]) << "vertex " << i;
            EXPECT_FLOAT_EQ(uv[i].x, c.uv[i].x) << "vertex " << i;
            EXPECT_FLOAT_EQ(uv[i].y, c.uv[i].y) << "vertex " << i;
        }
    }
    DeregisterTileSet(ts);
    RunFrames(3);
}

// EXPECT_DEATH runs its statement in a child process, so the tile set in this process survives
// every case and is released at the end. No frames run, so the id check has to come before any
// test for readiness.
TEST(TileSetDeathTest, InvalidTileIdsStop)
{
    TileSet *ts = Placeholder("nowhere/ids.png");
    vec3 pos[6];
    vec2 uv[6];
    // Id 0 of a tile set without tiles too, which an array check lets by.
    for (int id : { 0, -1 })
        EXPECT_DEATH(ts->BlitTile(id, vec3(0, 0, 0), 0, vec2(1, 1), pos, uv),
                     ruk_test::AssertMessage("tileset.cpp", "tile %d out of range",
                                             "tile " + std::to_string(id) +
                                                 " out of range in <tileset> nowhere/ids.png"));
    ts->AddTile(ibox2(0, 0, 8, 8));
    // With one tile only id 0 is valid, which makes 1 the first id past the end.
    EXPECT_DEATH(ts->GetTileTexCoords(1),
                 ruk_test::AssertMessage("tileset.cpp", "tile %d out of range",
                                         "tile 1 out of range in <tileset> nowhere/ids.png"));
    EXPECT_DEATH(DeregisterTileSet(nullptr),
                 ruk_test::AssertMessage("tileset.cpp", "deregistering a null tile set",
                                         "deregistering a null tile set"));
    DeregisterTileSet(ts);
}

TEST_F(TileSetTest, SharedByFileNameInAnyCase)
{
    TileSet *a = Placeholder("data/glyphs.png");
    EXPECT_STREQ(a->Name(), "<tileset> data/glyphs.png");
    CaptureLog();
    TileSet *b = RegisterTileSet("DATA/Glyphs.PNG");
    // Found in the dictionary, so nothing is loaded again.
    EXPECT_EQ(GetCapturedLog(), "");
    EXPECT_EQ(a, b);

    // The first release leaves it to the second holder.
    DeregisterTileSet(b);
    RunFrames(3);
    // Had the first release destroyed it, three frames would have been enough for it to go. This
    // call takes a second reference again, hence the two releases that follow.
    EXPECT_EQ(RegisterTileSet("data/glyphs.png"), a);
    DeregisterTileSet(a);
    DeregisterTileSet(a);
    RunFrames(3);
}

TEST_F(TileSetTest, DeregisteringAStrangerOnlyLogs)
{
    // Made with new and not through RegisterTileSet, so the dictionary has no entry for it. It is
    // built before the capture starts, which keeps load messages out of the comparison.
    TileSet *stranger = new TileSet(Fixture("rgb.png").c_str());
    CaptureLog();
    DeregisterTileSet(stranger);
    char expected[200];
    snprintf(expected, sizeof expected, "ERROR: removing unregistered entity %p (<tileset> %s)\n",
             (void *)stranger, Fixture("rgb.png").c_str());
    EXPECT_EQ(GetCapturedLog(), expected);
    // Never referenced: the Ticker lets it go at shutdown.
}

TEST_F(TileSetTest, TextureIsDeletedOnTheMainThreadAfterDestruction)
{
    TileSet *ts = RegisterTileSet(Fixture("rgb.png").c_str());
    RunFrames(2);
    // The name is copied out now because ts must not be touched once it is released.
    GLuint name = ts->GetTexture();
    ASSERT_NE(name, 0u);
    EXPECT_TRUE(glIsTexture(name));

    DeregisterTileSet(ts);
    // Deleted on the game thread within three frames; its texture goes at
    // the start of the draw frame after that.
    RunFrames(4);
    EXPECT_FALSE(glIsTexture(name));
}
