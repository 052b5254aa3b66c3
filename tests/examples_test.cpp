// Every example run as the screenshot script runs it, a few frames on the
// fixed clock, and its last frame checked for what the lesson shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/picture.h"
#include "support/process.h"

namespace
{

using ruk_test::RgbPicture;

std::string const ExamplesDir = RUK_EXAMPLES_BINARY_DIR;

struct Rgb
{
    int r, g, b;
};

Rgb At(RgbPicture const &p, int x, int y_from_bottom)
{
    size_t i = ((size_t)(p.height - 1 - y_from_bottom) * (size_t)p.width + (size_t)x) * 3;
    return { p.rgb[i], p.rgb[i + 1], p.rgb[i + 2] };
}

bool Near(Rgb a, Rgb b, int tolerance = 6)
{
    return abs(a.r - b.r) <= tolerance && abs(a.g - b.g) <= tolerance &&
           abs(a.b - b.b) <= tolerance;
}

// Lines land on one of the pixel rows or columns next to their
// coordinates: whether any pixel within one of (x, y) is near the colour.
bool NearAround(RgbPicture const &p, int x, int y, Rgb color, int tolerance)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Near(At(p, x + dx, y + dy), color, tolerance))
                return true;
    return false;
}

// The pixels (x, y from the bottom) for which `match` holds.
struct Region
{
    int count = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

Region Find(RgbPicture const &p, std::function<bool(Rgb)> const &match)
{
    Region r;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (match(At(p, x, y)))
            {
                ++r.count;
                r.x0 = std::min(r.x0, x), r.x1 = std::max(r.x1, x);
                r.y0 = std::min(r.y0, y), r.y1 = std::max(r.y1, y);
            }
    return r;
}

class ExamplesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char const *display = getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no display";
        char pattern[] = "/tmp/ruk_examples_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }

    void TearDown() override
    {
        if (!m_dir.empty() && system(("rm -rf '" + m_dir + "'").c_str()) != 0)
            ADD_FAILURE() << "cannot remove " << m_dir;
    }

    // Runs the example for `frames` frames and reads its last one back.
    RgbPicture Run(std::string const &name, int frames)
    {
        std::string png = m_dir + "/" + name + ".png";
        ruk_test::ProcessOptions options;
        options.set_env = { "SDL_AUDIODRIVER=dummy" };
        options.working_dir = m_dir;
        ruk_test::ProcessResult result = ruk_test::RunProcess(
            { ExamplesDir + name, "--frames", std::to_string(frames), "--png", png }, options);
        EXPECT_EQ(result.exit_status, 0) << result.output;
        EXPECT_EQ(result.output.find("ERROR"), result.output.find("ERROR: could not find Lua"))
            << result.output;
        RgbPicture picture = ruk_test::LoadRgb(png);
        EXPECT_TRUE(picture.loaded) << name;
        if (picture.loaded)
        {
            EXPECT_EQ(picture.width, 640);
            EXPECT_EQ(picture.height, 360);
        }
        return picture;
    }

    std::string m_dir;
};

TEST_F(ExamplesTest, EntityWindowDrawsASquareWhereTheGameTickMovedIt)
{
    RgbPicture p = Run("01_entity_window", 30);
    ASSERT_TRUE(p.loaded);
    Region square = Find(p, [](Rgb c) { return c.r > 200 && c.g > 150 && c.b < 120; });
    // 80 pixels a side, not foreshortened by the default camera's tilt,
    // and no longer at the centre of the window where it started.
    EXPECT_NEAR(square.x1 - square.x0, 80, 2);
    EXPECT_NEAR(square.y1 - square.y0, 80, 2);
    EXPECT_GT((square.x0 + square.x1) / 2, 320 + 60);
    EXPECT_TRUE(Near(At(p, 5, 5), { 20, 26, 41 })) << "background";
}

TEST_F(ExamplesTest, LitMeshShowsBothShapesShaded)
{
    RgbPicture p = Run("02_lit_mesh", 10);
    ASSERT_TRUE(p.loaded);
    Region torus = Find(p, [](Rgb c) { return c.r > c.b + 60 && c.g > c.b + 20; });
    Region ball = Find(p, [](Rgb c) { return c.b > c.r + 40 && c.b > 120; });
    EXPECT_GT(torus.count, 20000);
    EXPECT_GT(ball.count, 1000);
    // The ball sits in the torus's hole, both in the middle of the window.
    EXPECT_GT(ball.x0, torus.x0);
    EXPECT_LT(ball.x1, torus.x1);
    // Lit: the torus has both bright and dark sides.
    Region bright = Find(p, [](Rgb c) { return c.r > 240 && c.g > 200 && c.b < 200; });
    Region dark = Find(p, [](Rgb c) { return c.r > 40 && c.r < 120 && c.r > c.b + 10; });
    EXPECT_GT(bright.count, 500);
    EXPECT_GT(dark.count, 500);
}

TEST_F(ExamplesTest, TilesShowEveryTileOfTheSetAndTheFrame)
{
    RgbPicture p = Run("03_tiles_2d", 10);
    ASSERT_TRUE(p.loaded);
    // The flat middles of the four tiles of data/tiles.png.
    Rgb const tiles[] = { { 70, 160, 60 }, { 40, 90, 200 }, { 220, 190, 110 }, { 130, 130, 140 } };
    for (Rgb t : tiles)
    {
        Region r = Find(p, [&](Rgb c) { return Near(c, t, 3); });
        EXPECT_GT(r.count, 2000) << t.r << " " << t.g << " " << t.b;
        // Inside the map: 12 x 6 tiles of 32 pixels from (128, 84).
        EXPECT_GE(r.x0, 128);
        EXPECT_LE(r.x1, 128 + 12 * 32);
        EXPECT_GE(r.y0, 84);
        EXPECT_LE(r.y1, 84 + 6 * 32);
    }
    // The white frame, 4 pixels outside the map.
    EXPECT_TRUE(NearAround(p, 300, 80, { 255, 255, 255 }, 10));
    EXPECT_TRUE(NearAround(p, 124, 200, { 255, 255, 255 }, 10));
}

TEST_F(ExamplesTest, SampleLoadsAndItsRingShows)
{
    RgbPicture p = Run("04_sample_on_key", 5);
    ASSERT_TRUE(p.loaded);
    // Green: the sample decoded (red would mean a silent one).
    Region green = Find(p, [](Rgb c) { return c.g > c.r + 40 && c.g > c.b + 20; });
    Region red = Find(p, [](Rgb c) { return c.r > c.g + 60; });
    EXPECT_GT(green.count, 300);
    EXPECT_EQ(red.count, 0);
    // A ring round the middle, wider than it started (radius 40).
    EXPECT_NEAR((green.x0 + green.x1) / 2, 320, 3);
    EXPECT_GT(green.x1 - green.x0, 2 * 40 + 20);
    // The key bar, up while nobody presses space.
    EXPECT_TRUE(NearAround(p, 320, 30, { 102, 102, 102 }, 12));
}

TEST_F(ExamplesTest, InputShowsKeysAndMouseButtonsUp)
{
    RgbPicture p = Run("05_input", 5);
    ASSERT_TRUE(p.loaded);
    // Six key boxes along the bottom, outlined only: nothing pressed.
    for (int i = 0; i < 6; ++i)
    {
        int left = 40 + i * 60;
        EXPECT_TRUE(NearAround(p, left + 25, 30, { 255, 153, 51 }, 12)) << "key " << i;
        EXPECT_FALSE(NearAround(p, left + 25, 55, { 255, 153, 51 }, 40)) << "key " << i;
    }
    Region buttons = Find(p, [](Rgb c) { return c.g > 200 && c.r < 120; });
    EXPECT_GE(buttons.x0, 459);
    EXPECT_GE(buttons.y0, 279);
}

TEST_F(ExamplesTest, StartupScriptChoosesTheBackgroundAndTheBars)
{
    RgbPicture p = Run("06_startup_script", 3);
    ASSERT_TRUE(p.loaded);
    // examples/lua/init.lua: background { 0.16, 0.07, 0.20 }.
    EXPECT_TRUE(Near(At(p, 5, 350), { 41, 18, 51 }, 2));
    // Twelve bars in the script's colour: count them along one row.
    int bars = 0;
    bool inside = false;
    for (int x = 0; x < p.width; ++x)
    {
        bool bar = Near(At(p, x, 70), { 242, 191, 64 }, 6);
        bars += bar && !inside;
        inside = bar;
    }
    EXPECT_EQ(bars, 12);
}

TEST_F(ExamplesTest, FramebufferEffectDrawsLargePixelsWithScanLines)
{
    RgbPicture p = Run("07_framebuffer_effect", 10);
    ASSERT_TRUE(p.loaded);
    // Every big pixel is 4 x 4 window pixels; its bottom row is darkened.
    // Compare the rows by where they fall in their big pixel.
    double sum[4] = {};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
        {
            Rgb c = At(p, x, y);
            sum[y % 4] += c.r + c.g + c.b;
        }
    EXPECT_LT(sum[0], 0.5 * sum[1]);
    EXPECT_NEAR(sum[1], sum[2], 0.05 * sum[1]);
    EXPECT_NEAR(sum[2], sum[3], 0.05 * sum[1]);
    // Within a big pixel the three bright rows are equal, and so are the
    // four columns.
    int blocky = 0, blocks = 0;
    for (int by = 0; by < 90; ++by)
        for (int bx = 0; bx < 160; ++bx)
        {
            Rgb first = At(p, bx * 4, by * 4 + 1);
            bool same = true;
            for (int dy = 1; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx)
                    same = same && Near(At(p, bx * 4 + dx, by * 4 + dy), first, 1);
            blocky += same;
            ++blocks;
        }
    EXPECT_GT(blocky, blocks * 95 / 100);
    // The cog and the ball on it, drawn small and shown large.
    EXPECT_GT(Find(p, [](Rgb c) { return c.r > c.b + 60; }).count, 5000);
    EXPECT_GT(Find(p, [](Rgb c) { return c.b > c.r + 40; }).count, 2000);
}

TEST_F(ExamplesTest, CsgModelShowsItsThreeMaterials)
{
    RgbPicture p = Run("08_csg_model", 5);
    ASSERT_TRUE(p.loaded);
    // Copper outside, the steel lining of the bores and the hollow, the
    // brass ring.
    Region copper = Find(p, [](Rgb c) { return c.r > c.g + 50 && c.g > c.b + 20; });
    Region steel = Find(p, [](Rgb c) { return c.b > c.r + 50 && c.g > c.r + 20; });
    Region brass = Find(p, [](Rgb c) { return c.r > 150 && c.g > 120 && c.b < c.g - 80; });
    EXPECT_GT(copper.count, 8000);
    EXPECT_GT(steel.count, 1000);
    EXPECT_GT(brass.count, 3000);
    // The lining shows through the bores: inside the block's outline.
    EXPECT_GT(steel.x0, copper.x0);
    EXPECT_LT(steel.x1, copper.x1);
}

TEST(ExamplesArguments, MalformedSnapshotArgumentsGiveTheUsage)
{
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             { "--frames" }, { "--frames", "0" }, { "--frames", "ten" }, { "--png", "x.png" } })
    {
        args.insert(args.begin(), ExamplesDir + "01_entity_window");
        ruk_test::ProcessResult result = ruk_test::RunProcess(args);
        EXPECT_EQ(result.exit_status, 2) << args[1];
        EXPECT_NE(result.output.find("usage: "), std::string::npos) << result.output;
    }
}

} // namespace
