// PNG pictures written by the engine, read back through SDL_image.

#include <gtest/gtest.h>

#include <SDL_image.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "image/png_writer.h"
#include "support/log_capture.h"
#include "support/picture.h"

namespace
{

TEST(PngWriterTest, RowsInEitherOrder)
{
    // Three pixels a row, two rows: every byte different.
    std::vector<uint8_t> top_down;
    // The values run from 7 to 17 * 13 + 7 = 228, so none wraps round a byte and repeats.
    for (int i = 0; i < 18; ++i)
        top_down.push_back((uint8_t)(i * 13 + 7));
    // A row is 3 pixels of 3 bytes, so byte 9 starts the second row; here that row goes first.
    std::vector<uint8_t> bottom_up(top_down.begin() + 9, top_down.end());
    bottom_up.insert(bottom_up.end(), top_down.begin(), top_down.begin() + 9);

    std::string path = testing::TempDir() + "png_writer_test.png";
    for (bool rows_bottom_up : { false, true })
    {
        SCOPED_TRACE(rows_bottom_up ? "bottom up" : "top down");
        std::vector<uint8_t> const &given = rows_bottom_up ? bottom_up : top_down;
        ASSERT_TRUE(ruk::WritePng(path.c_str(), 3, 2, given.data(), rows_bottom_up));
        ruk_test::RgbPicture read = ruk_test::LoadRgb(path);
        // Both orders must read back as the same picture, so the flag has to undo the swapped
        // rows.
        EXPECT_EQ(read.rgb, top_down) << IMG_GetError();
        EXPECT_EQ(read.width, 3);
        EXPECT_EQ(read.height, 2);
    }
    unlink(path.c_str());
}

TEST(PngWriterTest, UnwritablePathSaysWhy)
{
    uint8_t rgb[3] = { 1, 2, 3 };
    // Capturing starts just before the write, so the exact comparison below sees nothing but its
    // one error line.
    ruk_test::CaptureLog();
    bool written = ruk::WritePng("/nonexistent/dir/x.png", 1, 1, rgb, false);
    std::string log = ruk_test::GetCapturedLog();
    EXPECT_FALSE(written);
    EXPECT_EQ(log, "ERROR: cannot write /nonexistent/dir/x.png: No such file or directory\n");
}

} // namespace
