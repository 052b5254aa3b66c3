#pragma once

// The OpenGL context of a test program: one SDL 1.2 window per program,
// opened on first use and kept until the program ends, with GLEW and the
// engine's default render state set up (ruk::Video::Setup).
//
//   class FooTest : public ruk_test::GLTest {};            // 640 x 360
//   class BarTest : public ruk_test::GLTest {
//   protected:
//       BarTest() : GLTest(512, 256) {}                    // another size
//   };
//   TEST_F(FooTest, Draws) { ... OpenGL calls ... }
//
// Without a display the tests are skipped with the reason; run them under
// tools/test.sh or xvfb-run. All tests of one program must ask for the same
// size: the window is never re-created, since that would lose every GL
// object made so far. Mesa's shader disk cache is switched off so that
// every compile really runs and produces its info log.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace ruk_test
{

// Opens the window (first call) and makes its context current. Returns
// false and sets *reason when no context can be had, or when the window is
// already open at another size.
bool OpenGLWindow(int width, int height, std::string *reason);

class GLTest : public ::testing::Test
{
protected:
    explicit GLTest(int width = 640, int height = 360) : m_width(width), m_height(height) {}

    // Skips the test when there is no display; fails it on a size clash.
    void SetUp() override;

    int m_width, m_height;
};

// The RGBA bytes of one pixel of the framebuffer currently bound for
// reading (the window's back buffer unless a frame buffer is bound).
std::array<uint8_t, 4> ReadPixel(int x, int y);

} // namespace ruk_test
